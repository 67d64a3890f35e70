/*
 * Loads the restaurant panel texts and lists them for the manifest.
 */
#include "tables/T_RESTIN.h"

void T_RESTIN::load_text() {
    load("RESOURCE\\T_RESTIN.TXR");
}

std::span<const TextManifestEntry> T_RESTIN::manifest() {
    static const TextManifestEntry list[] = {T_RESTIN_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
