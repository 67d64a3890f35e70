/*
 * Keeps keyed rectangles packed at the front of a fixed array, where index_of searches them one by
 * one for set, remove and find.
 */
#include "ui/HelpKeyRects.h"

#include <cstring>
#include <strings.h>

int32_t HelpKeyRects::index_of(const char* key) const {
    if (!key) return -1;
    // Only KEY_LEN characters are compared, so an overlong key still finds the entry that set
    // stored cut.
    for (int32_t i = 0; i < count; ++i)
        if (!strncasecmp(entries[i].key, key, KEY_LEN)) return i;
    return -1;
}

void HelpKeyRects::set(const char* key, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!key) return;
    int32_t i = index_of(key);
    if (i < 0) {
        if (count >= MAX_RECTS) return;
        i = count++;
        std::strncpy(entries[i].key, key, KEY_LEN);
        entries[i].key[KEY_LEN] = 0;
    }
    entries[i].rect = {x1, y1, x2, y2};
}

void HelpKeyRects::remove(const char* key) {
    const int32_t i = index_of(key);
    if (i < 0) return;
    // Later entries move down, so a pointer from find may afterwards show another rectangle.
    for (int32_t j = i + 1; j < count; ++j)
        entries[j - 1] = entries[j];
    --count;
}

const ScreenRect* HelpKeyRects::find(const char* key) const {
    const int32_t i = index_of(key);
    return i < 0 ? nullptr : &entries[i].rect;
}
