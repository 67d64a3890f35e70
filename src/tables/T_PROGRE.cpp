/*
 * Loads the loading-progress file and lists its five texts, none of which takes a value.
 */
#include "tables/T_PROGRE.h"

void T_PROGRE::load_text() {
    load("RESOURCE\\T_PROGRE.TXR");
}

std::span<const TextManifestEntry> T_PROGRE::manifest() {
    static const TextManifestEntry list[] = {T_PROGRE_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
