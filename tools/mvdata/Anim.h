#pragma once
// Animation files from text sources: NAME.AM2.anim -> NAME.AM2 (key tracks and animations),
// NAME.AM3.anim -> NAME.AM3 (the bone tree). One command a line, `#` starts a comment.
//
// .AM2:
//   tracks N                          the number of bone tracks (first)
//   scale S                           key translations in units of S (before the first key):
//                                     the figures drawn at their mesh's "scale" say the same
//   up y                              keys of a figure that stands on y (before the first key),
//                                     moved as the mesh's "up y" moves its vertices
//   animation NAME ATTR START END     an animation record (times in ms)
//   key TRACK TIME TX TY TZ [AX AY AZ DEG]   a model-space key: translation and a rotation
//                                     of DEG degrees about the axis (none when left out)
//   materials N                       the material block's track count
//   colour MATERIAL TIME R G B        a colour key (components 0.0 to 1.0)
//   alpha MATERIAL TIME A             an alpha key
// Keys are written as the time and the 3 x 4 matrix column by column.
// .AM3:
//   bone INDEX NAME                   a record (the name is the rest of the line)
//   child PARENT CHILD                a child of the record of bone PARENT, in order
#include "Mesh.h"
#include "Text.h"

#include "platform/math/MathLib.h"
#include "render/Math3D.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

// An animation file's contents; keys are model-space matrices.
struct AnimSource {
    struct Anim {
        std::string name;
        int32_t attribute;
        float start, end;
    };
    struct Key {
        float time;
        D3DMATRIX m;
    };
    std::vector<Anim> anims;
    std::vector<std::vector<Key>> tracks;
    // Per material: colour keys {time, r, g, b} and alpha keys {time, a}.
    std::vector<std::vector<std::vector<float>>> colours, alphas;
};

// The .AM2 bytes: header, records, tracks (time and the matrix column by column), the
// material block when there are materials, the closing tag.
inline std::vector<uint8_t> am2_image(const AnimSource& src) {
    MeshBytes w;
    w.i32(int32_t(src.tracks.size()));
    w.i32(int32_t(src.anims.size()));
    w.i32(0);
    w.i32(0);
    for (const AnimSource::Anim& a : src.anims) {
        char name[50] = {};
        std::memcpy(name, a.name.data(), std::min(a.name.size(), size_t(49)));
        w.out.insert(w.out.end(), name, name + 50);
        w.i32(a.attribute);
        w.f32(a.start);
        w.f32(a.end);
    }
    for (const std::vector<AnimSource::Key>& t : src.tracks) {
        w.i32(int32_t(t.size()));
        for (const AnimSource::Key& k : t) {
            w.f32(k.time);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 4; ++r)
                    w.f32(k.m.m[r][c]);
        }
    }
    if (!src.colours.empty()) {
        w.i32(1);
        w.i32(int32_t(src.colours.size()));
        for (size_t m = 0; m < src.colours.size(); ++m) {
            for (auto* keys : {&src.colours[m], &src.alphas[m]}) {
                w.i32(int32_t(keys->size()));
                for (const std::vector<float>& k : *keys)
                    for (float x : k)
                        w.f32(x);
            }
            w.i32(0);
        }
    }
    w.i32(0);
    return w.out;
}

inline std::vector<uint8_t> anim_am2(const std::vector<std::string>& lines, const std::string& file) {
    using Anim = AnimSource::Anim;
    using Key = AnimSource::Key;
    int32_t track_count = -1, material_count = 0;
    float scale = 1.0f;
    bool any_key = false, y_up = false;
    AnimSource src;
    std::vector<Anim>& anims = src.anims;
    std::vector<std::vector<Key>>& tracks = src.tracks;
    auto& colours = src.colours;
    auto& alphas = src.alphas;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string here = where(file, int(n + 1));
        std::string line = lines[n].substr(0, lines[n].find('#'));
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (cmd == "tracks") {
            if (!(in >> track_count) || track_count < 0) throw BuildError(here, "tracks N");
            tracks.assign(size_t(track_count), {});
        } else if (cmd == "scale") {
            if (!(in >> scale) || scale <= 0 || any_key)
                throw BuildError(here, "scale S, above zero, before the first key");
        } else if (cmd == "up") {
            std::string axis;
            if (!(in >> axis) || (axis != "y" && axis != "z") || any_key)
                throw BuildError(here, "up y|z, before the first key");
            y_up = axis == "y";
        } else if (cmd == "animation") {
            Anim a;
            if (!(in >> a.name >> a.attribute >> a.start >> a.end) || a.name.size() > 49)
                throw BuildError(here, "animation NAME ATTR START END (names up to 49 characters)");
            anims.push_back(a);
        } else if (cmd == "key") {
            int32_t t;
            Key k;
            float tx, ty, tz, ax = 0, ay = 1, az = 0, deg = 0;
            if (!(in >> t >> k.time >> tx >> ty >> tz) || t < 0 || t >= track_count)
                throw BuildError(here, "key TRACK TIME TX TY TZ [AX AY AZ DEG] on a track after \"tracks\"");
            in >> ax >> ay >> az >> deg;
            float axis[3] = {ax, ay, az}, move[3] = {tx * scale, ty * scale, tz * scale};
            if (y_up) {
                // The swap is a mirror: a turn about the swapped axis goes the other way round.
                y_up_to_z_up(axis);
                y_up_to_z_up(move);
                deg = -deg;
            }
            const float len = std::sqrt(ax * ax + ay * ay + az * az);
            matrix_rotation_axis(k.m, {axis[0] / len, axis[1] / len, axis[2] / len},
                                 deg * 3.14159265f / 180.0f);
            k.m.m[3][0] = move[0];
            k.m.m[3][1] = move[1];
            k.m.m[3][2] = move[2];
            tracks[size_t(t)].push_back(k);
            any_key = true;
        } else if (cmd == "materials") {
            if (!(in >> material_count) || material_count < 0) throw BuildError(here, "materials N");
            colours.assign(size_t(material_count), {});
            alphas.assign(size_t(material_count), {});
        } else if (cmd == "colour" || cmd == "alpha") {
            int32_t m;
            std::vector<float> v(cmd == "colour" ? 4 : 2);
            in >> m;
            for (float& x : v)
                in >> x;
            if (!in || m < 0 || m >= material_count)
                throw BuildError(here, cmd + " on a material below the \"materials\" count");
            (cmd == "colour" ? colours : alphas)[size_t(m)].push_back(v);
        } else {
            throw BuildError(here, "unknown command \"" + cmd + "\"");
        }
    }
    if (track_count < 0) throw BuildError(file, "\"tracks\" is missing");
    return am2_image(src);
}

inline std::vector<uint8_t> anim_am3(const std::vector<std::string>& lines, const std::string& file) {
    std::vector<std::pair<int32_t, std::string>> bones;
    std::map<int32_t, std::vector<int32_t>> children;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string here = where(file, int(n + 1));
        std::string line = lines[n].substr(0, lines[n].find('#'));
        std::istringstream in(line);
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (cmd == "bone") {
            int32_t index;
            std::string name;
            if (!(in >> index) || index < 0) throw BuildError(here, "bone INDEX NAME");
            std::getline(in >> std::ws, name);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\r'))
                name.pop_back();
            if (name.size() > 49) throw BuildError(here, "a bone name has up to 49 characters");
            bones.emplace_back(index, name);
        } else if (cmd == "child") {
            int32_t parent, child;
            if (!(in >> parent >> child) || child < 0) throw BuildError(here, "child PARENT CHILD");
            children[parent].push_back(child);
        } else {
            throw BuildError(here, "unknown command \"" + cmd + "\"");
        }
    }
    for (const auto& [parent, list] : children) {
        bool found = false;
        for (const auto& b : bones)
            found = found || b.first == parent;
        if (!found)
            throw BuildError(file, "\"child\" of bone " + std::to_string(parent) + " without its \"bone\"");
    }
    MeshBytes w;
    w.i32(int32_t(bones.size()));
    for (const auto& [index, name] : bones) {
        w.i32(index);
        char b[50] = {};
        std::memcpy(b, name.data(), name.size());
        w.out.insert(w.out.end(), b, b + 50);
        const std::vector<int32_t>& list = children[index];
        w.i32(int32_t(list.size()));
        for (int32_t c : list)
            w.i32(c);
    }
    return w.out;
}

// NAME.AM2.anim or NAME.AM3.anim (any case) into the file's bytes.
inline std::vector<uint8_t> anim_file(const std::string& text, const std::string& file) {
    const std::vector<std::string> lines = split_lines(text);
    const std::string stem = file.substr(0, file.size() - 5);
    const std::string ext = stem.size() >= 4 ? stem.substr(stem.size() - 4) : "";
    if (strcasecmp(ext.c_str(), ".AM2") == 0) return anim_am2(lines, file);
    if (strcasecmp(ext.c_str(), ".AM3") == 0) return anim_am3(lines, file);
    throw BuildError(file, "an animation source is NAME.AM2.anim or NAME.AM3.anim");
}

} // namespace mvdata
