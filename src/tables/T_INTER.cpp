/*
 * Loads the interior editing file and turns the header's rows, number gaps included, into the
 * manifest.
 */
#include "tables/T_INTER.h"

void T_INTER::load_text() {
    load("RESOURCE\\T_INTER.TXR");
}

std::span<const TextManifestEntry> T_INTER::manifest() {
    static const TextManifestEntry list[] = {T_INTER_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
