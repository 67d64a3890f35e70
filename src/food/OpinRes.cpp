/*
 * Moves the opinion rules between three forms: the tagged text source, the list in memory and the
 * compiled bytes. Loading runs from init through read_file to read_bytes, after which get serves
 * the rules by id. Compiling runs from run_tool through compile_file to compile_text, which parses
 * with parse_text, sorts and checks with check_opinions and encodes with write_bytes. Both paths
 * fill the same `opinions` member, so compiling discards rules that were loaded. Ids must run 1,
 * 2, 3 without a gap because get uses them as positions, and both paths refuse a list that breaks
 * this.
 */
#include "food/OpinRes.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char* const OPINION_FILE = "RESOURCE\\OPINION.RES";

// The position in these two tables plus one is the id kept in the compiled file, so reordering
// names changes what existing files mean. Some names stand in both tables with unrelated ids:
// SERV_QUALITY is class 2 but type 7.
const char* const CLASS_NAME[OPINION_CLASS_COUNT] = {"FOOD_QUALITY", "SERV_QUALITY", "ENVIRON", "PRICE"};
const char* const TYPE_NAME[OPINION_TYPE_COUNT] = {"AIR_COND",      "TOO_SPICY",
                                                   "FOOD_QUALITY",  "FOOD_HYGIENE",
                                                   "FOOD_DELIVERY", "FOOD_MENU",
                                                   "SERV_QUALITY",  "ENVIRON_COMFORT",
                                                   "ENVIRON_DECOR", "ENVIRON_MUSIC_AND_ENT",
                                                   "ENVIRON_VIEW",  "ENVIRON_RESTROOM",
                                                   "PRICE"};

bool starts_with(const char* line, const char* tag) {
    return std::strncmp(line, tag, std::strlen(tag)) == 0;
}

void put_u8(std::vector<uint8_t>& out, uint8_t v) {
    out.push_back(v);
}
// Low byte first, so 300 goes out as 0x2C, 0x01. Shifting rather than copying memory keeps the
// layout independent of the host's byte order.
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// A bounded little-endian reader over the file's bytes.
struct Reader {
    const uint8_t* p;
    size_t left;
    // Either delivers all n bytes and moves on, or returns false with the position and `dest`
    // untouched. The test against `left` has to come first, since the unsigned subtraction would
    // wrap otherwise.
    bool take(void* dest, size_t n) {
        if (n > left) return false;
        std::memcpy(dest, p, n);
        p += n;
        left -= n;
        return true;
    }
};

} // namespace

// The match is exact and case sensitive. Ids start at 1, which leaves 0 free to mean an unknown
// name.
int32_t OpinRes::get_class_id(const char* name) {
    for (int32_t i = 0; i < OPINION_CLASS_COUNT; ++i)
        if (std::strcmp(name, CLASS_NAME[i]) == 0) return i + 1;
    return 0;
}

int32_t OpinRes::get_type_id(const char* name) {
    for (int32_t i = 0; i < OPINION_TYPE_COUNT; ++i)
        if (std::strcmp(name, TYPE_NAME[i]) == 0) return i + 1;
    return 0;
}

void OpinRes::init() {
    deinit();
    File file;
    file.file_open(OPINION_FILE);
    std::string why;
    const bool ok = read_file(file, &why);
    file.file_close();
    // Judged after the file is closed; `why` holds the reason set by read_file or read_bytes.
    if (!ok) error_report.fatal("Error: \"%s\" is damaged: %s.", OPINION_FILE, why.c_str());
}

void OpinRes::deinit() {
    opinions.clear();
}

// Position is id minus one, which is sound because read_bytes and check_opinions insist on ids
// running from 1. An id out of range gives null, as does any id while no rules are loaded. The
// pointer leads into the vector, so it must not be kept across init, deinit or a compile.
OpinionInfo* OpinRes::get(int32_t id) {
    if (id < 1 || id > int32_t(opinions.size())) return nullptr;
    return &opinions[size_t(id - 1)];
}

// ---- the compiled layout ----

std::vector<uint8_t> OpinRes::write_bytes() const {
    // An opinion takes 9 bytes (id 2, class 1, type 1, pointer 4, level count 1), a level 157
    // (seriousness 1, text 151, flag 4, element count 1) and an element 5. Levels follow their
    // opinion and elements follow their level. read_bytes picks the fields out by offset, so the
    // two must change together.
    std::vector<uint8_t> out;
    put_u16(out, uint16_t(opinions.size()));
    for (const OpinionInfo& info : opinions) {
        put_u16(out, uint16_t(info.id));
        put_u8(out, info.class_id);
        put_u8(out, info.type_id);
        put_u32(out, 0); // the level pointer means nothing on disk
        put_u8(out, uint8_t(info.level_count()));
        for (const OpinionLevel& level : info.levels) {
            put_u8(out, uint8_t(level.seriousness));
            // The whole 151-byte buffer goes out, not just the text up to its zero, which keeps
            // the level record at a fixed size.
            out.insert(out.end(), level.text, level.text + sizeof(level.text));
            // Nonzero exactly when elements follow.
            put_u32(out, level.condition.empty() ? 0 : 1);
            put_u8(out, uint8_t(level.element_count()));
            for (const ConditionElement& e : level.condition) {
                put_u8(out, e.code);
                uint32_t bits;
                // Copied bit for bit, so that the value is not converted to an integer on the way
                // out.
                std::memcpy(&bits, &e.value, 4);
                put_u32(out, bits);
            }
        }
    }
    return out;
}

int OpinRes::write_file(File& file) const {
    const std::vector<uint8_t> bytes = write_bytes();
    return file.file_write(bytes.data(), uint32_t(bytes.size()));
}

bool OpinRes::read_bytes(const uint8_t* data, size_t size, std::string* why) {
    deinit();
    // Drops whatever was built before the failure, so callers see either a complete rule set or an
    // empty one.
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        deinit();
        return false;
    };
    Reader in{data, size};
    int16_t count = 0;
    // The bytes land directly in the variable, which assumes a little-endian host. An empty image
    // fails here.
    if (!in.take(&count, 2)) return refuse("the opinion count is missing");
    if (count < 0) return refuse("the opinion count is negative");
    // Each opinion needs at least its own record and one level: a count past the bytes is refused
    // before anything is allocated for it.
    if (size_t(count) * (OPINION_INFO_BYTES + OPINION_LEVEL_BYTES) > in.left)
        return refuse("the opinion count runs past the end of the file");
    opinions.resize(size_t(count));
    for (int32_t n = 1; n <= count; ++n) {
        OpinionInfo& info = opinions[size_t(n - 1)];
        uint8_t head[OPINION_INFO_BYTES];
        if (!in.take(head, sizeof(head))) return refuse("an opinion record is cut short");
        // head[4] to head[7] hold the pointer field, which is skipped.
        info.id = int16_t(head[0] | (head[1] << 8));
        info.class_id = head[2];
        info.type_id = head[3];
        // Taken as signed, so a stored byte of 128 or more turns negative and is refused below
        // together with zero.
        const int8_t level_count = int8_t(head[8]);
        if (info.id != n) return refuse("the opinion ids do not run 1, 2, 3 ...");
        if (level_count < 1) return refuse("an opinion has no levels");
        // Checked before the resize, as with the opinion count: 3 levels need at least 471 bytes
        // to be left.
        if (size_t(level_count) * OPINION_LEVEL_BYTES > in.left)
            return refuse("an opinion's level count runs past the end of the file");
        info.levels.resize(size_t(level_count));
        for (OpinionLevel& level : info.levels) {
            uint8_t rec[OPINION_LEVEL_BYTES];
            if (!in.take(rec, sizeof(rec))) return refuse("a level record is cut short");
            level.seriousness = int8_t(rec[0]);
            // Copies 150 characters and sets the terminator itself, so the text ends within its
            // buffer even if the file's last text byte is not zero.
            std::memcpy(level.text, rec + 1, OPINION_TEXT_LEN);
            level.text[OPINION_TEXT_LEN] = 0;
            const bool has_elements = (rec[152] | rec[153] | rec[154] | rec[155]) != 0;
            const int8_t element_count = int8_t(rec[156]);
            // With a zero flag the element count is ignored and the level keeps an empty
            // condition.
            if (!has_elements) continue;
            if (element_count < 1) return refuse("a condition has no elements");
            if (size_t(element_count) * sizeof(ConditionElement) > in.left)
                return refuse("a condition's element count runs past the end of the file");
            level.condition.resize(size_t(element_count));
            for (ConditionElement& e : level.condition) {
                // The count check above has already shown that these bytes are present, so the two
                // results are not tested.
                in.take(&e.code, 1);
                in.take(&e.value, 4);
                const int32_t number = e.number();
                // Operands and operators have separate number ranges, so the kind of the element
                // decides which limits apply.
                if (e.is_operand() ? number < OPIN_OPERAND_NUMBER || number > OPIN_LAST_VARIABLE
                                   : number < 1 || number > OPIN_OPERATOR_COUNT)
                    return refuse(e.is_operand() ? "a condition names a variable outside 14-100"
                                                 : "a condition names an unknown operator");
            }
        }
    }
    return true;
}

bool OpinRes::read_file(File& file, std::string* why) {
    const int32_t size = file.file_size();
    std::vector<uint8_t> bytes(size_t(std::max(size, 0)));
    // Reads from the start whatever the current position is. An empty file skips the read and is
    // refused by read_bytes for its missing count.
    file.file_seek(0, 0);
    if (!bytes.empty() && !file.file_read(bytes.data(), uint32_t(bytes.size()))) {
        if (why) *why = "it cannot be read";
        deinit();
        return false;
    }
    return read_bytes(bytes.data(), bytes.size(), why);
}

// ---- the text source ----

int32_t OpinRes::read_line(char** text, int32_t* remaining, char* line) {
    // Drops leading blanks, then copies characters up to a zero, carriage return or line feed,
    // which is consumed as well. A line ending in CR LF therefore takes two calls, the second
    // giving an empty line.
    char* p = *text;
    int32_t left = *remaining;
    int32_t len = 0;
    line[0] = 0;
    while (left > 0 && (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f')) {
        ++p;
        --left;
    }
    bool failed = false;
    while (left > 0) {
        char c = *p++;
        --left;
        if (c == '\\') {
            // The logical line goes on after the next line feed; the rest of this one is dropped.
            while (left > 0 && *p != '\n') {
                ++p;
                --left;
            }
            if (left > 0) {
                ++p;
                --left;
            }
            if (left <= 0) break;
            // The first character after the join goes on to the tests below like any other: blanks
            // there are kept, and a line break there ends the logical line.
            c = *p++;
            --left;
        }
        if (c == 0 || c == '\r' || c == '\n') break;
        // Tested before the store, so index 1023 stays free for the terminator.
        if (len >= OPINION_LINE_MAX) {
            line[len] = 0;
            opin_show_message("Error: Line too long.\r\n%s", line);
            failed = true;
            break;
        }
        line[len++] = c;
    }
    line[len] = 0;
    *text = p;
    *remaining = left;
    return failed ? 1 : 0;
}

int32_t OpinRes::parse_text(char* text, int32_t length) {
    static char line[OPINION_LINE_MAX + 1];
    int32_t reads = 0;
    char* p = text;
    int32_t left = length;
    for (;;) {
        // Halved because a CR LF line costs two reads: the third line starts with `reads` at 4 and
        // gives 1 + 4 / 2 = 3.
        const int32_t line_no = 1 + reads / 2;
        ++reads;
        if (read_line(&p, &left, line)) {
            opin_show_message("Error reading line %d.", line_no);
            return 1;
        }
        if (left < 1) return 0; // the terminating zero is consumed: the last line is not acted on
        if (!line[0] || line[0] == '/') continue;

        // Looked up anew for each line, because push_back and emplace_back below may move the
        // records. A tag thus applies to the latest [ID], and [COND] and [SERIOUS] to the latest
        // [STR] under it.
        OpinionInfo* info = opinions.empty() ? nullptr : &opinions.back();
        OpinionLevel* level = info && !info->levels.empty() ? &info->levels.back() : nullptr;
        auto need_level = [&]() {
            if (!info) {
                opin_show_message("Error: Opinion id not found.\r\nLine %d", line_no);
                return false;
            }
            if (!level) {
                opin_show_message("Error: Opinion string not found.\r\nLine %d", line_no);
                return false;
            }
            return true;
        };
        if (starts_with(line, "[ID]")) {
            OpinionInfo fresh;
            fresh.id = int16_t(std::atoi(line + 4));
            opinions.push_back(std::move(fresh));
        } else if (starts_with(line, "[CLASS]") || starts_with(line, "[TYPE]")) {
            // The letter after the bracket tells the two tags apart; 7 and 6 are their lengths, so
            // `name` starts right behind the tag.
            const bool is_class = line[1] == 'C';
            if (!info) {
                opin_show_message("Error: Opinion id not found.\r\nLine %d", line_no);
                return 1;
            }
            const char* name = line + (is_class ? 7 : 6);
            const int32_t id = is_class ? get_class_id(name) : get_type_id(name);
            if (!id) {
                opin_show_message(is_class ? "Error: Invalid opinion class.\r\nLine %d\r\n%s"
                                           : "Error: Invalid opinion type.\r\nLine %d\r\n%s",
                                  line_no, line);
                return 1;
            }
            (is_class ? info->class_id : info->type_id) = uint8_t(id);
        } else if (starts_with(line, "[STR]")) {
            if (!info) {
                opin_show_message("Error: Opinion id not found.\r\nLine %d", line_no);
                return 1;
            }
            info->levels.emplace_back();
            const char* str = line + 5;
            // 150 characters and the terminator exactly fill the level's buffer, so this test must
            // stay ahead of the strcpy.
            if (std::strlen(str) > size_t(OPINION_TEXT_LEN)) {
                opin_show_message("Error: Opinion name too long.\r\nLine %d\r\n%s", line_no, str);
                return 1;
            }
            char* dest = info->levels.back().text;
            std::strcpy(dest, str);
            misc.squeeze_blanks(dest, -1);
        } else if (starts_with(line, "[COND]")) {
            if (!need_level()) return 1;
            ConditionList list;
            list.reserve(10);
            if (compile_condition(line + 6, list)) {
                opin_show_message("Error paring expression.\r\nLine %d\r\n%s", line_no, line);
                return 1;
            }
            // Unlike the other messages here, this one does not end the parse: the later condition
            // replaces the earlier one.
            if (!level->condition.empty())
                opin_show_message("Error: Condition already exist for opinion \"%s\"\r\nLine %d\r\n%s",
                                  level->text, line_no, line);
            level->condition = std::move(list);
        } else if (starts_with(line, "[SERIOUS]")) {
            if (!need_level()) return 1;
            level->seriousness = int8_t(std::atoi(line + 9));
        } else {
            opin_show_message("Error: Unknown format.\r\nLine %d\r\n%s", line_no, line);
            return 1;
        }
    }
}

int32_t OpinRes::check_opinions() {
    // Sorting lets the source list ids and levels in any order. Being stable, it leaves levels of
    // equal seriousness in source order.
    std::stable_sort(opinions.begin(), opinions.end(),
                     [](const OpinionInfo& a, const OpinionInfo& b) { return a.id < b.id; });
    for (OpinionInfo& info : opinions)
        std::stable_sort(
            info.levels.begin(), info.levels.end(),
            [](const OpinionLevel& a, const OpinionLevel& b) { return a.seriousness < b.seriousness; });
    // In sorted order the id at position j must be j. Ids 1, 2, 2 fail at position 3 as a
    // duplicate because 2 < 3; ids 1, 3 fail at position 2 because 3 > 2, and 2 is reported
    // missing.
    for (size_t j = 1; j <= opinions.size(); ++j) {
        const int32_t id = opinions[j - 1].id;
        if (id <= 0) {
            opin_show_message("Error: Illegal opinion id (id=%d).", id);
            return 1;
        }
        if (id < int32_t(j)) {
            opin_show_message("Error: Opinion id duplicated (id=%d).", id);
            return 1;
        }
        if (id > int32_t(j)) {
            opin_show_message("Error: Opinion id missing (id=%d).", int32_t(j));
            return 1;
        }
    }
    for (const OpinionInfo& info : opinions) {
        const int32_t k = info.id;
        if (info.class_id < 1 || info.class_id > OPINION_CLASS_COUNT) {
            opin_show_message("Error: Illegal class id (id=%d).", k);
            return 1;
        }
        if (info.type_id < 1 || info.type_id > OPINION_TYPE_COUNT) {
            opin_show_message("Error: Illegal type id (id=%d).", k);
            return 1;
        }
        if (info.levels.empty()) {
            opin_show_message("Error: No sub-opinion for opinion (id=%d).", k);
            return 1;
        }
        // The file keeps the level count in one signed byte.
        if (info.level_count() > 127) {
            opin_show_message("Error: Too many sub-opinions for opinion (id=%d).", k);
            return 1;
        }
        for (const OpinionLevel& level : info.levels) {
            if (level.seriousness < 1 || level.seriousness > 10) {
                opin_show_message("Error: Seriousness not between 1 and 10 (id=%d).", k);
                return 1;
            }
            if (!level.text[0]) {
                opin_show_message("Error: Empty opinion string (id=%d).", k);
                return 1;
            }
            if (level.condition.empty()) {
                opin_show_message("Error: No condition for opinion (id=%d).", k);
                return 1;
            }
        }
    }
    return 0;
}

int32_t OpinRes::compile_text(const std::string& source, const char* name, std::vector<uint8_t>& out) {
    deinit();
    out.clear();
    std::vector<char> text(source.begin(), source.end());
    // parse_text stops once this zero is consumed, so a rule line needs a line break behind it to
    // be acted on.
    text.push_back(0);
    if (int32_t result = parse_text(text.data(), int32_t(text.size()))) {
        opin_show_message("Error reading file \"%s\".", name);
        deinit();
        return result;
    }
    if (opinions.empty()) {
        opin_show_message("Error: No input read from \"%s\".", name);
        return 1;
    }
    // Ids are kept in 16 bits: more opinions than that cannot be numbered.
    if (opinions.size() > 32767) {
        opin_show_message("Error: Opinion id missing (id=%d).", 32768);
        deinit();
        return 1;
    }
    const int32_t result = check_opinions();
    // Encoded only after the checks pass and before deinit empties the list. On failure `out`
    // stays empty.
    if (result == 0) out = write_bytes();
    deinit();
    return result;
}

int32_t OpinRes::compile_file(const char* in_name, const char* out_name) {
    if (!misc.is_file_exist(in_name)) {
        opin_show_message("Error: Input file \"%s\" does not exist.", in_name);
        return 1;
    }
    std::string source;
    {
        File in;
        if (!in.file_open(in_name, 0)) {
            opin_show_message("Error reading file \"%s\".", in_name);
            return 1;
        }
        const int32_t size = in.file_size();
        source.resize(size_t(std::max(size, 0)));
        if (!source.empty() && !in.file_read(source.data(), uint32_t(source.size()))) {
            opin_show_message("Error reading file \"%s\".", in_name);
            return 1;
        }
        in.file_close();
    }
    std::vector<uint8_t> bytes;
    // The output file is created only after the text has compiled, so a faulty source leaves an
    // existing compiled file alone.
    if (int32_t result = compile_text(source, in_name, bytes)) return result;
    File out;
    if (!out.file_create(out_name)) return 1;
    const bool written = out.file_write(bytes.data(), uint32_t(bytes.size()));
    out.file_close();
    return written ? 0 : 1;
}

int32_t OpinRes::run_tool(int32_t argc, char** argv) {
    // The program name and the command word count too, so the file names are argv[2] and argv[3].
    // The command word itself is not compared here.
    if (argc != 4) {
        const char* program = argc > 0 && argv && argv[0] ? argv[0] : "";
        opin_show_message("Error: Illegal number of arguments.\r\nSyntax: %s OPINION <inFileName> "
                          "<outFileName>\r\n\r\ne.g. %s OPINION opinion.txt opinion.res",
                          program, program);
        return 1;
    }
    return compile_file(argv[2], argv[3]);
}
