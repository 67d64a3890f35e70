/*
 * Loads the win and lose texts and builds their manifest from the accessors' list.
 */
#include "tables/T_WINLOS.h"

void T_WINLOS::load_text() {
    load("RESOURCE\\T_WINLOS.TXR");
}

std::span<const TextManifestEntry> T_WINLOS::manifest() {
    static const TextManifestEntry list[] = {T_WINLOS_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
