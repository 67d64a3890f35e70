/*
 * Loads the adventure panel's texts and lists the entries its accessors request.
 */
#include "tables/T_ADVENT.h"

void T_ADVENT::load_text() {
    load("RESOURCE\\T_ADVENT.TXR");
}

std::span<const TextManifestEntry> T_ADVENT::manifest() {
    static const TextManifestEntry list[] = {T_ADVENT_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
