/*
 * Loads the first help file; the manifest comes from the header's list, so it follows the
 * accessors.
 */
#include "tables/T_HELP.h"

void T_HELP::load_text() {
    load("RESOURCE\\T_HELP.TXR");
}

std::span<const TextManifestEntry> T_HELP::manifest() {
    static const TextManifestEntry list[] = {T_HELP_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
