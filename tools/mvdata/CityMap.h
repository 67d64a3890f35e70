#pragma once
// City map sources: NAME.MAP.txt becomes NAME.MAP, a version 33 city file with the layout the
// game's writer gives it (no land textures, roads, water, street lights or sites). The
// source holds one entry a line ('#' starts a comment):
//   size W H                     the grid in cells (first, once)
//   height H                     every corner's height
//   corner X Y H                 one corner's height
//   box X1 Y1 Z1 X2 Y2 Z2        a city box
//   emitter K WEIGHT X Y         a walker emitter of kind letter K (c, f, s, r, t)
//   plane A B C D                a mouse-limit plane
//   decor FOLDER NAME X Y Z DIR SCALE   a decor of a model (folder with its trailing
//                                backslash, "-" for the default decor folder), no shadow
// Lists are stored in source order.
#include "Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

inline std::vector<uint8_t> city_map_file(const std::string& text, const std::string& file) {
    std::vector<uint8_t> out;
    auto put = [&out](const auto& v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof v);
    };
    int w = -1, h = -1;
    std::vector<float> heights;
    std::vector<std::vector<float>> boxes, planes;
    struct Emitter {
        char kind;
        int32_t weight;
        float x, y;
    };
    std::vector<Emitter> emitters;
    struct Decor {
        std::string folder, name;
        float placed[5];
    };
    std::vector<Decor> decors;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) { throw BuildError(file + ":" + std::to_string(number), why); };
    while (std::getline(lines, line)) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (word != "size" && w < 0) fail("\"size\" must come first");
        auto floats = [&](size_t n) {
            std::vector<float> v(n);
            for (float& f : v)
                if (!(in >> f)) fail("expected " + std::to_string(n) + " numbers after " + word);
            return v;
        };
        if (word == "size") {
            if (!(in >> w >> h) || w < 1 || h < 1 || w > 1024 || h > 1024) fail("bad size");
            heights.assign(size_t((w + 1) * (h + 1)), 0.0f);
        } else if (word == "height") {
            const float v = floats(1)[0];
            for (float& f : heights)
                f = v;
        } else if (word == "corner") {
            const std::vector<float> v = floats(3);
            const int x = int(v[0]), y = int(v[1]);
            if (x < 0 || y < 0 || x > w || y > h) fail("corner outside the grid");
            heights[size_t(x + y * (w + 1))] = v[2];
        } else if (word == "box") {
            boxes.push_back(floats(6));
        } else if (word == "plane") {
            planes.push_back(floats(4));
        } else if (word == "decor") {
            Decor d{};
            if (!(in >> d.folder >> d.name) || d.folder.size() > 260 || d.name.size() > 40)
                fail("expected: decor FOLDER NAME X Y Z DIR SCALE");
            if (d.folder == "-") d.folder.clear();
            const std::vector<float> v = floats(5);
            std::copy(v.begin(), v.end(), d.placed);
            decors.push_back(d);
        } else if (word == "emitter") {
            std::string kind;
            Emitter e{};
            if (!(in >> kind >> e.weight >> e.x >> e.y) || kind.size() != 1 || !std::strchr("cfsrt", kind[0]))
                fail("expected: emitter c|f|s|r|t WEIGHT X Y");
            e.kind = kind[0];
            emitters.push_back(e);
        } else {
            fail("unknown entry " + word);
        }
    }
    if (w < 0) fail("no size");
    for (int16_t v : {int16_t(1), int16_t(33), int16_t(w), int16_t(h)})
        put(v);
    for (int x = w; x >= 0; --x)
        for (int y = h; y >= 0; --y)
            put(heights[size_t(x + y * (w + 1))]);
    put(uint8_t(0)); // no land-texture table
    out.resize(out.size() + size_t((w + 1) * (h + 1)) * 3, 0);
    put(int16_t(0)); // roads
    put(int32_t(decors.size()));
    for (const Decor& d : decors) {
        auto text = [&out](const std::string& t, size_t field) {
            const size_t at = out.size();
            out.resize(at + field, 0);
            std::memcpy(out.data() + at, t.data(), t.size());
        };
        text(d.folder, 261);
        text(d.name, 41);
        text("", 9); // no shadow
        put(100.0f);
        put(100.0f);
        for (float f : d.placed)
            put(f);
        put(int16_t(0)); // no texture overrides
    }
    put(int32_t(0)); // water
    put(int32_t(0)); // street lights
    put(int32_t(boxes.size()));
    for (const auto& b : boxes)
        for (float f : b)
            put(f);
    put(int32_t(0)); // buildings
    put(int32_t(0)); // firms
    put(int32_t(0)); // empty spaces
    put(int16_t(emitters.size()));
    for (const Emitter& e : emitters) {
        put(e.x);
        put(e.y);
        put(e.weight);
        put(e.kind);
    }
    put(int16_t(0)); // place buildings
    put(int16_t(planes.size()));
    for (const auto& p : planes)
        for (float f : p)
            put(f);
    return out;
}

} // namespace mvdata
