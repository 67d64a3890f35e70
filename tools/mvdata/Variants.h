#pragma once
// Families of text files that differ by a few lines, such as pixel shaders: NAME.variants
// makes one game-text file per variant, each the shared body that follows the "---" line
// with the variant's defines before it.
//   # a comment
//   variant shadowmf/shmf2.pso RECEIVER STAGES=1   an output, relative to the source's folder,
//                                                   and its defines (NAME or NAME=VALUE)
//   ---
//   the shared body
// An output begins with a line naming it and its source, then "#define NAME VALUE" lines in
// the order given.
#include "Table.h"
#include "Text.h"

#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

struct Variant {
    std::string name;
    std::vector<std::string> defines; // "NAME VALUE" or "NAME"
};

struct VariantFamily {
    std::vector<Variant> variants;
    std::string body;
};

inline VariantFamily parse_variants(const std::string& text, const std::string& file) {
    VariantFamily family;
    const std::vector<std::string> lines = split_lines(text);
    size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string line = trim(lines[i]);
        const std::string here = where(file, int(i + 1));
        if (line == "---") break;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string word;
        in >> word;
        Variant v;
        if (word != "variant" || !(in >> v.name))
            throw BuildError(here,
                             "a line is \"variant FILE [NAME[=VALUE] ...]\", or \"---\" before the body");
        if (v.name.find("..") != std::string::npos || v.name[0] == '/' ||
            v.name.find('\\') != std::string::npos)
            throw BuildError(here, "\"" + v.name + "\" must stay inside the source's folder");
        for (const Variant& o : family.variants)
            if (o.name == v.name) throw BuildError(here, "\"" + v.name + "\" stands twice");
        while (in >> word) {
            const size_t eq = word.find('=');
            const std::string name = word.substr(0, eq);
            if (name.empty()) throw BuildError(here, "\"" + word + "\" names no define");
            v.defines.push_back(eq == std::string::npos ? name : name + " " + word.substr(eq + 1));
        }
        family.variants.push_back(v);
    }
    if (i >= lines.size()) throw BuildError(file, "no \"---\" line before the shared body");
    if (family.variants.empty()) throw BuildError(file, "no variant");
    for (++i; i < lines.size(); ++i)
        family.body += lines[i] + "\n";
    return family;
}

// The text of the variant whose name ends `output` (the longest such name).
inline std::string variant_text(const std::string& text, const std::string& file, const std::string& output) {
    const VariantFamily family = parse_variants(text, file);
    const Variant* best = nullptr;
    for (const Variant& v : family.variants) {
        const bool tail =
            output.size() >= v.name.size() &&
            output.compare(output.size() - v.name.size(), v.name.size(), v.name) == 0 &&
            (output.size() == v.name.size() || output[output.size() - v.name.size() - 1] == '/');
        if (tail && (!best || v.name.size() > best->name.size())) best = &v;
    }
    if (!best) throw BuildError(file, "makes no " + output);
    std::string slash = file;
    for (char& c : slash)
        if (c == '\\') c = '/';
    std::string out = "// " + best->name + ", made from " + slash.substr(slash.find_last_of('/') + 1) + "\n";
    for (const std::string& d : best->defines)
        out += "#define " + d + "\n";
    return out + family.body;
}

} // namespace mvdata
