/*
 * Loads the second help file and exposes its text list as a span over static data.
 */
#include "tables/T_HELP2.h"

void T_HELP2::load_text() {
    load("RESOURCE\\T_HELP2.TXR");
}

std::span<const TextManifestEntry> T_HELP2::manifest() {
    static const TextManifestEntry list[] = {T_HELP2_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
