/*
 * Loads the sandbox texts and builds their manifest from the accessors' own list.
 */
#include "tables/T_SANDB.h"

void T_SANDB::load_text() {
    load("RESOURCE\\T_SANDB.TXR");
}

std::span<const TextManifestEntry> T_SANDB::manifest() {
    static const TextManifestEntry list[] = {T_SANDB_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
