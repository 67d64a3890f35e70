/*
 * Loads the recipe texts and builds their manifest from the accessors' own list.
 */
#include "tables/T_RECIPE.h"

void T_RECIPE::load_text() {
    load("RESOURCE\\T_RECIPE.TXR");
}

std::span<const TextManifestEntry> T_RECIPE::manifest() {
    static const TextManifestEntry list[] = {T_RECIPE_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
