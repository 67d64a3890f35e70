/*
 * Loads the chef assignment texts and lists them in a manifest expanded from the header's rows.
 */
#include "tables/T_CHEFAS.h"

void T_CHEFAS::load_text() {
    load("RESOURCE\\T_CHEFAS.TXR");
}

// Needs neither an object nor a loaded table, since the list is fixed when the program is
// compiled.
std::span<const TextManifestEntry> T_CHEFAS::manifest() {
    static const TextManifestEntry list[] = {T_CHEFAS_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    // The span takes its length from the array, so a new row in the header is included without a
    // count to update.
    return list;
}
