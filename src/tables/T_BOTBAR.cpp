/*
 * Loads the bottom bar texts and builds their manifest from the same rows as the accessors, so the
 * two cannot drift apart.
 */
#include "tables/T_BOTBAR.h"

// Returns nothing, so a caller learns nothing here about whether the load succeeded.
void T_BOTBAR::load_text() {
    load("RESOURCE\\T_BOTBAR.TXR");
}

std::span<const TextManifestEntry> T_BOTBAR::manifest() {
    // The array is static because the returned span only points at it; a plain local array would
    // be gone once the function returns. The rows carry no commas between them, so the separator
    // has to come from TEXT_MANIFEST itself.
    static const TextManifestEntry list[] = {T_BOTBAR_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
