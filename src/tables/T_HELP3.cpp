/*
 * Loads the third help file; names shared with T_HELP2, such as sandbox_1, belong to separate
 * tables.
 */
#include "tables/T_HELP3.h"

void T_HELP3::load_text() {
    load("RESOURCE\\T_HELP3.TXR");
}

std::span<const TextManifestEntry> T_HELP3::manifest() {
    static const TextManifestEntry list[] = {T_HELP3_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
