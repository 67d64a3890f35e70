/*
 * Loads the cooking contest texts and publishes the manifest made from the header's rows.
 */
#include "tables/T_CKCONT.h"

void T_CKCONT::load_text() {
    // The doubled backslash stands for one in the path, which is relative and names no drive or
    // root folder.
    load("RESOURCE\\T_CKCONT.TXR");
}

std::span<const TextManifestEntry> T_CKCONT::manifest() {
    // The second expansion of the list: the class turned the rows into methods, and here they
    // become constant data. The array is set up once, on the first call, and is not changed
    // afterwards.
    static const TextManifestEntry list[] = {T_CKCONT_TEXTS(TEXT_MANIFEST, TEXT_MANIFEST_ID)};
    return list;
}
