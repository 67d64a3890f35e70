/*
 * Loads the options file and expands the header's list into a manifest that outlives each call.
 */
#include "tables/T_GAMEOP.h"

void T_GAMEOP::load_text() {
    load("RESOURCE\\T_GAMEOP.TXR");
}

std::span<const TextManifestEntry> T_GAMEOP::manifest() {
    static const TextManifestEntry list[] = {T_GAMEOP_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
