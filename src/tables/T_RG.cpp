/*
 * Loads the game flow texts; the manifest adds by hand the two accessors that pick number 1 or 2.
 */
#include "tables/T_RG.h"

void T_RG::load_text() {
    load("RESOURCE\\T_RG.TXR");
}

std::span<const TextManifestEntry> T_RG::manifest() {
    static const TextManifestEntry list[] = {
        T_RG_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID){"group_p", "GROUP_P", 1, 2, ""},
        {"group_ai", "GROUP_AI", 1, 2, ""},
    };
    return list;
}
