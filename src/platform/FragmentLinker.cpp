/*
 * Builds vertex shader source out of named fragments kept in text members. gather reads a member:
 * it puts in the macros, unrolls the @for loops, follows @include and stores the @fragment and
 * @shared blocks. Callers name fragments by handles, which may be asked for before the text is
 * read, but link needs the bodies of all it is given. link gives registers to the constants those
 * bodies name and writes one function for each fragment, with a vs_main that calls them in the
 * order listed. link_vertex_shader compiles the result and traces a compile error back to its
 * fragment.
 */
#include "platform/FragmentLinker.h"

#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// The number is that of the line in its member and stays with the text through loop expansion, so
// that errors point at the line as written.
struct Line {
    int number;
    std::string text;
};

bool is_word_char(char c) {
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold.
    return std::isalnum((unsigned char)c) || c == '_';
}

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace((unsigned char)s[a]))
        a++;
    while (b > a && std::isspace((unsigned char)s[b - 1]))
        b--;
    return s.substr(a, b - a);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::string w;
    for (char c : s) {
        if (std::isspace((unsigned char)c)) {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

// Replaces whole words `from` by `to`.
std::string replace_word(const std::string& s, const std::string& from, const std::string& to) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        // The characters on both sides must not belong to a word: with N as 8, "N1 + N" becomes
        // "N1 + 8". Inserted text is not searched again.
        if (s.compare(i, from.size(), from) == 0 && (i == 0 || !is_word_char(s[i - 1])) &&
            (i + from.size() >= s.size() || !is_word_char(s[i + from.size()]))) {
            out += to;
            i += from.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    // Matches inside words too, which lets a loop number become part of a name: "$i" as 2 turns
    // "light$i_pos" into "light2_pos". The search goes on after the inserted text.
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

bool is_name(const std::string& s) {
    if (s.empty() || std::isdigit((unsigned char)s[0])) return false;
    for (char c : s)
        if (!is_word_char(c)) return false;
    return true;
}

bool parse_int(const std::string& s, int& v) {
    char* end = nullptr;
    long x = std::strtol(s.c_str(), &end, 10);
    // The whole string has to be a number. The range keeps the value within an int and the
    // difference of two such values from overflowing.
    if (s.empty() || *end || x < -1000000 || x > 1000000) return false;
    v = int(x);
    return true;
}

std::string where(const std::string& member, int line) {
    char b[32];
    std::snprintf(b, sizeof b, "(%d): ", line);
    return member + b;
}

std::vector<std::string> split_lines(const char* text, int32_t size) {
    std::vector<std::string> lines;
    std::string cur;
    // Goes by `size`, so the text needs no closing zero. Blank lines are kept, as the line numbers
    // are counted from this list, and a last line without a line break counts too.
    for (int32_t i = 0; i < size; i++) {
        if (text[i] == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else if (text[i] != '\r') {
            cur += text[i];
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// Expands the @for blocks of lines[from, to) into out.
bool expand_loops(const std::string& member, const std::vector<Line>& in, size_t from, size_t to,
                  std::vector<Line>& out, std::string& error) {
    for (size_t i = from; i < to; i++) {
        const std::vector<std::string> w = words(in[i].text);
        if (w.empty() || w[0] != "@for") {
            if (!w.empty() && w[0] == "@endfor") {
                error = where(member, in[i].number) + "@endfor without @for";
                return false;
            }
            out.push_back(in[i]);
            continue;
        }
        int first = 0, last = 0;
        // Both ends are included, so one loop makes 1 to 256 copies. Macros are already in place
        // here and may supply the bounds.
        if (w.size() != 4 || !is_name(w[1]) || !parse_int(w[2], first) || !parse_int(w[3], last) ||
            last < first || last - first > 255) {
            error = where(member, in[i].number) + "expected @for VAR FIRST LAST";
            return false;
        }
        // Finds the @endfor of this loop by counting nested ones; j ends on it.
        size_t depth = 1, j = i + 1;
        for (; j < to; j++) {
            const std::vector<std::string> wj = words(in[j].text);
            if (wj.empty()) continue;
            if (wj[0] == "@for") depth++;
            if (wj[0] == "@endfor" && --depth == 0) break;
        }
        if (j >= to) {
            error = where(member, in[i].number) + "@for without @endfor";
            return false;
        }
        std::vector<Line> body;
        // Inner loops are unrolled before this loop's variable is put in. An inner body can
        // therefore use the outer variable, but an inner bound cannot: "@for j 0 $i" is refused,
        // since "$i" is not yet a number.
        if (!expand_loops(member, in, i + 1, j, body, error)) return false;
        const std::string var = "$" + w[1];
        // "@for i 0 2" around "x$i" gives x0, x1, x2, all with the line number of the one line in
        // the text.
        for (int v = first; v <= last; v++)
            for (const Line& l : body)
                out.push_back({l.number, replace_all(l.text, var, std::to_string(v))});
        // Goes on after the @endfor, which the loop's own step passes over.
        i = j;
    }
    return true;
}

// The constant names a text reads.
void names_used(const std::string& text, const std::unordered_map<std::string, int32_t>& table,
                std::vector<bool>& used) {
    // Cuts the text into whole words, so "foo" is not found in "foobar". A word that starts with a
    // digit is skipped in full, so the "e5" of "1e5" is not taken for a name. Marks are only set,
    // never cleared, so calls for several bodies add up.
    size_t i = 0;
    while (i < text.size()) {
        if (!is_word_char(text[i])) {
            i++;
            continue;
        }
        size_t j = i;
        while (j < text.size() && is_word_char(text[j]))
            j++;
        if (!std::isdigit((unsigned char)text[i])) {
            auto it = table.find(text.substr(i, j - i));
            if (it != table.end()) used[size_t(it->second)] = true;
        }
        i = j;
    }
}

} // namespace

bool FragmentLinker::gather(const char* member, const char* text, int32_t size,
                            const std::vector<std::pair<std::string, std::string>>& macros,
                            FragmentSource* includes, std::string& error) {
    error.clear();
    // Noted before reading, so that a member that includes itself is passed over.
    members_read.push_back(member);
    return gather_lines(member, split_lines(text, size), macros, includes, error, 0);
}

bool FragmentLinker::gather_lines(const std::string& member, std::vector<std::string> raw,
                                  const std::vector<std::pair<std::string, std::string>>& macros,
                                  FragmentSource* includes, std::string& error, int depth) {
    std::vector<Line> in;
    for (size_t i = 0; i < raw.size(); i++) {
        std::string t = raw[i];
        // Macros apply in list order, each to the result of the one before, and reach directive
        // lines as well as shader text.
        for (const auto& m : macros)
            t = replace_word(t, m.first, m.second);
        in.push_back({int(i + 1), t});
    }
    std::vector<Line> lines;
    if (!expand_loops(member, in, 0, in.size(), lines, error)) return false;

    // Blocks do not nest: inside one, the only directive allowed is a lone @end. The state belongs
    // to this call, so a block cannot run on into an included member.
    enum { OUTSIDE, FRAGMENT, SHARED } state = OUTSIDE;
    int32_t current = 0;
    int block_line = 0;
    std::string block;
    for (const Line& l : lines) {
        const std::string t = trim(l.text);
        const std::vector<std::string> w = words(t);
        const bool directive = !w.empty() && w[0][0] == '@';
        if (state != OUTSIDE) {
            if (!directive) {
                // Block text is kept untrimmed, comments and blank lines included.
                block += l.text;
                block += '\n';
                continue;
            }
            if (w[0] != "@end" || w.size() != 1) {
                error = where(member, l.number) + "expected @end before " + w[0];
                return false;
            }
            if (state == SHARED) {
                shared.push_back(block);
            } else {
                // The body is stored only at @end, so a fragment whose block breaks off stays
                // undefined. Fragments stored before an error remain.
                Fragment& f = fragments[size_t(current - 1)];
                f.body = block;
                f.has_body = true;
                f.member = member;
                defined++;
            }
            state = OUTSIDE;
            block.clear();
            continue;
        }
        if (t.empty() || t.compare(0, 2, "//") == 0) continue;
        if (!directive) {
            error = where(member, l.number) + "text outside a block: " + t;
            return false;
        }
        if (w[0] == "@fragment") {
            if (w.size() != 2 || !is_name(w[1])) {
                error = where(member, l.number) + "expected @fragment NAME";
                return false;
            }
            // Either makes a new entry or finds the one an earlier call of handle made for this
            // name, so handles given out beforehand now lead to the body.
            current = handle(w[1].c_str());
            if (fragments[size_t(current - 1)].has_body) {
                error = where(member, l.number) + "fragment " + w[1] + " is already defined in " +
                        fragments[size_t(current - 1)].member;
                return false;
            }
            state = FRAGMENT;
            block_line = l.number;
        } else if (w[0] == "@shared" && w.size() == 1) {
            state = SHARED;
            block_line = l.number;
        } else if (w[0] == "@include" && w.size() == 2) {
            bool seen = false;
            // The list covers all that this linker has read, also in earlier calls of gather. A
            // member that several others include is read once, and circles of includes come to an
            // end.
            for (const std::string& m : members_read)
                seen = seen || m == w[1];
            if (seen) continue;
            const char* data = nullptr;
            int32_t size = 0;
            // Repeats are already skipped, so the depth limit only stops long chains of different
            // members.
            if (!includes || depth > 16 || !includes->open(w[1].c_str(), &data, &size)) {
                error = where(member, l.number) + "cannot include " + w[1];
                return false;
            }
            // The lines are copied out before the member is closed; `data` is not used after that.
            std::vector<std::string> sub = split_lines(data, size);
            includes->close(w[1].c_str());
            members_read.push_back(w[1]);
            if (!gather_lines(w[1], std::move(sub), macros, includes, error, depth + 1)) return false;
        } else {
            error = where(member, l.number) + "unknown directive " + t;
            return false;
        }
    }
    // The error names the line that opened the block, since the end of the text would not show
    // which one is open.
    if (state != OUTSIDE) {
        error = where(member, block_line) + "block without @end";
        return false;
    }
    return true;
}

int32_t FragmentLinker::handle(const char* name) {
    auto it = by_name.find(name);
    if (it != by_name.end()) return it->second;
    Fragment f;
    f.name = name;
    fragments.push_back(f);
    // A handle is the index plus one: the first name gets 1, stored at index 0. That leaves 0 free
    // as a handle that link refuses.
    const int32_t h = int32_t(fragments.size());
    by_name.emplace(name, h);
    return h;
}

bool FragmentLinker::defines(const char* name) const {
    auto it = by_name.find(name);
    // A name known only through handle has an entry but no body and gives false.
    return it != by_name.end() && fragments[size_t(it->second - 1)].has_body;
}

bool FragmentLinker::link(const int32_t* handles, int32_t n, const FragmentConstant* table, int32_t rows,
                          const std::string& prelude, std::string& source, int32_t* registers,
                          std::string& error) const {
    error.clear();
    source.clear();
    std::unordered_map<std::string, int32_t> rows_by_name;
    for (int32_t r = 0; r < rows; r++)
        rows_by_name.emplace(table[r].name, r);
    std::vector<bool> used(size_t(rows), false);
    std::vector<bool> listed(fragments.size(), false);
    // The first pass checks all handles and collects the constants. The last loop can then index
    // `fragments` without checking again, and the registers are known before any source is
    // written. Shared blocks are not searched: a constant gets registers only when a listed
    // fragment names it.
    for (int32_t i = 0; i < n; i++) {
        const int32_t h = handles[i];
        if (h < 1 || h > int32_t(fragments.size())) {
            error = "Vertex shader link error: bad fragment handle";
            return false;
        }
        const Fragment& f = fragments[size_t(h - 1)];
        if (!f.has_body) {
            error = "Vertex shader link error: fragment " + f.name + " is not defined";
            return false;
        }
        if (!listed[size_t(h - 1)]) names_used(f.body, rows_by_name, used);
        listed[size_t(h - 1)] = true;
    }

    // Registers for what is read, in table order, as the platform's constant table gives them.
    int next[4] = {0, 0, 0, 0};
    const int limit[4] = {0, BOOL_REGISTERS, INTEGER_REGISTERS, FLOAT_REGISTERS};
    std::string bind;
    for (int32_t r = 0; r < rows; r++) {
        // The caller's array needs room for `rows` entries. A constant that is not read gets -1
        // and takes no registers.
        registers[r] = -1;
        if (!used[size_t(r)]) continue;
        const FragmentConstant& c = table[r];
        // A type outside 1 to 3 is treated as float.
        const int t = c.type >= 1 && c.type <= 3 ? c.type : 3;
        // Filling the last register exactly is allowed. On failure the entries of later rows are
        // not written.
        if (next[t] + c.count > limit[t]) {
            error = std::string("Vertex shader link error: too many constant registers for ") + c.name;
            return false;
        }
        registers[r] = next[t];
        char b[160];
        // If two float constants of 4 and 3 registers are read, they start at 0 and 4, and the
        // second one's element i becomes vs_c[4 + (i)]. The other two types name their first
        // register directly and take no index.
        if (t == 3)
            std::snprintf(b, sizeof b, "#define %s(i) vs_c[%d + (i)]\n", c.name, next[t]);
        else
            std::snprintf(b, sizeof b, "#define %s %s[%d]\n", c.name, t == 2 ? "vs_i" : "vs_b", next[t]);
        bind += b;
        next[t] += c.count;
    }

    // The defines have to stand before the shared text and the bodies, because the preprocessor
    // replaces a name only after its definition.
    source = prelude + bind;
    for (const std::string& s : shared)
        source += s;
    std::fill(listed.begin(), listed.end(), false);
    std::string calls;
    for (int32_t i = 0; i < n; i++) {
        const Fragment& f = fragments[size_t(handles[i] - 1)];
        // A fragment listed twice is defined once but called twice: handles 2, 1, 2 give two
        // functions and three calls.
        if (!listed[size_t(handles[i] - 1)]) source += "void fragment_" + f.name + "() {\n" + f.body + "}\n";
        listed[size_t(handles[i] - 1)] = true;
        calls += "    fragment_" + f.name + "();\n";
    }
    source += "void vs_main() {\n" + calls + "}\n";
    return true;
}

GfxShader* FragmentLinker::link_vertex_shader(GfxDevice* device, const int32_t* handles, int32_t n,
                                              const FragmentConstant* table, int32_t rows,
                                              const std::string& prelude, int32_t* registers,
                                              std::string& error) const {
    std::string source;
    // On success `registers` is filled in, even if compiling fails afterwards.
    if (!link(handles, n, table, rows, prelude, source, registers, error)) return nullptr;
    GfxShader* shader = nullptr;
    // The missing device is tested first so that nothing is called on it. A success code without a
    // shader also counts as failure.
    if (!device || gfx_failed(device->create_vertex_shader(source.c_str(), &shader)) || !shader) {
        if (!device) {
            error = "Vertex shader link error: no device";
            return nullptr;
        }
        const std::string log = device->last_shader_log();
        error = "Vertex shader link error: " + where_failed(source, log) + log;
        return nullptr;
    }
    return shader;
}

std::string FragmentLinker::where_failed(const std::string& source, const std::string& log) const {
    // The compiler's first "0:LINE" names a line of the program text; the fragment whose
    // function starts last before that line holds it.
    long line = 0;
    // Passes over a "0:" that no digit follows and stops at the first one that yields a line
    // number other than 0.
    for (size_t at = log.find("0:"); at != std::string::npos && !line; at = log.find("0:", at + 1))
        if (at + 2 < log.size() && std::isdigit(static_cast<unsigned char>(log[at + 2])))
            line = std::strtol(log.c_str() + at + 2, nullptr, 10);
    if (line <= 0) return "";
    const std::string head = "void fragment_";
    std::string name;
    long number = 1;
    for (size_t pos = 0; pos < source.size() && number <= line; number++) {
        if (source.compare(pos, head.size(), head) == 0) {
            const size_t end = source.find('(', pos);
            name = source.substr(pos + head.size(), end - pos - head.size());
        }
        const size_t next = source.find('\n', pos);
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    // The line lies before the first fragment, in the prelude, the defines or the shared text, so
    // no fragment is named.
    if (name.empty()) return "";
    auto it = by_name.find(name);
    const std::string member = it != by_name.end() ? fragments[size_t(it->second - 1)].member : "";
    return "fragment " + name + (member.empty() ? "" : " of " + member) + ": ";
}
