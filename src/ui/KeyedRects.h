#pragma once
// The screen rectangles of a screen's buttons and areas, found by their help key. Screens keep
// them up to date as they lay themselves out; the tutorials read them to point at a control and
// to let a click on it through.
#include "shell/InputDevice.h"

#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

// An inclusive screen rectangle; the default one is empty (nothing is inside it).
struct ScreenRect {
    int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;

    bool empty() const { return x2 < x1 || y2 < y1; }
    bool contains(int32_t x, int32_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool has_mouse() const { return contains(input_device.mouse_x, input_device.mouse_y); }
};

class KeyedRects {
public:
    void set(const char* key, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        for (Entry& e : entries)
            if (e.key == key) {
                e.rect = {x1, y1, x2, y2};
                return;
            }
        entries.push_back({key, {x1, y1, x2, y2}});
    }
    // A button that is not shown has no rectangle.
    void remove(const char* key) {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].key == key) {
                entries.erase(entries.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    void clear() { entries.clear(); }
    // The rectangle of that key; null when the screen shows no such button.
    const ScreenRect* get(const char* key) const {
        for (const Entry& e : entries)
            if (e.key == key) return &e.rect;
        return nullptr;
    }
    bool has_mouse(const char* key) const {
        const ScreenRect* r = get(key);
        return r && r->has_mouse();
    }

private:
    struct Entry {
        std::string key;
        ScreenRect rect;
    };
    std::vector<Entry> entries;
};
