#include "script/ScriptRes.h"

#include "core/ErrorReport.h"

#include <cctype>
#include <string>

namespace {
// The pack fields in the order of the pack files.
ResLx* ScriptRes::*const PACK_FIELDS[ScriptRes::PACK_COUNT] = {
    &ScriptRes::event_scripts,  &ScriptRes::contest_scripts, &ScriptRes::random_customers,
    &ScriptRes::customer_anims, &ScriptRes::section_scripts, &ScriptRes::tile_game_levels};
} // namespace

ResLx*& ScriptRes::pack(int p) {
    return this->*PACK_FIELDS[p];
}

const ResLx* ScriptRes::pack(int p) const {
    return this->*PACK_FIELDS[p];
}

void ScriptRes::init() {
    deinit();
    for (int p = 0; p < PACK_COUNT; ++p) {
        pack(p) = new ResLx;
        pack(p)->init((std::string(FOLDER) + PACK_FILES[p]).c_str(), false, false);
        if (p == EVENT) after_sscript();
    }
    loaded = 1;
}

void ScriptRes::deinit() {
    if (!loaded) return;
    for (int p = 0; p < PACK_COUNT; ++p) {
        delete pack(p);
        pack(p) = nullptr;
        texts[p].clear();
        texts[p].shrink_to_fit();
    }
    loaded = 0;
}

const char* ScriptRes::read_member(int p, const char* name, int32_t* size, bool quiet) {
    ResLx* res = loaded ? pack(p) : nullptr;
    std::string upper = name ? name : "";
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const int32_t n = res ? res->get_index(upper.c_str()) : 0;
    if (!n) {
        if (!quiet) error_report.show("Script file not found - %s : %s ", PACK_FILES[p], name ? name : "");
        return nullptr;
    }
    // The member goes straight into a buffer of ours with room for the zero after it, so a
    // member that lacks its own terminator is never read past.
    const int32_t length = res->get_data_size(n);
    std::vector<char>& text = texts[p];
    text.assign(size_t(length) + 1, '\0');
    res->set_user_buf(text.data(), uint32_t(length), 0);
    const bool read = res->read(n) != nullptr;
    res->clear_user_buf();
    if (!read) {
        if (!quiet) error_report.show("Script file not found - %s : %s ", PACK_FILES[p], name ? name : "");
        return nullptr;
    }
    if (size) *size = length;
    return text.data();
}

const char* ScriptRes::get_script(const char* name) {
    return read_member(EVENT, name, nullptr);
}

int32_t ScriptRes::get_script_count() const {
    return loaded ? pack(EVENT)->count : 0;
}

const ResLxEntry* ScriptRes::get_script_name(int32_t i) const {
    return loaded ? pack(EVENT)->get_entry(i) : nullptr;
}

const char* ScriptRes::get_contest_script(const char* name, int32_t* size) {
    return read_member(CONTEST, name, size);
}

int32_t ScriptRes::get_contest_script_count() const {
    return loaded ? pack(CONTEST)->count : 0;
}

const ResLxEntry* ScriptRes::get_contest_script_name(int32_t i) const {
    return loaded ? pack(CONTEST)->get_entry(i) : nullptr;
}

const char* ScriptRes::get_random_customer_script(const char* name, int32_t* size) {
    return read_member(RANDOM_CUSTOMER, name, size);
}

const char* ScriptRes::get_firm_script(const char* name, int32_t* size) {
    return read_member(SECTION, name, size);
}

const char* ScriptRes::get_tile_game_level(const char* name, int32_t* size) {
    const char* text = read_member(TILE_GAME, name, size, true);
    if (!text && size) *size = 0;
    return text;
}

int32_t ScriptRes::get_customer_anim_count() const {
    return loaded ? pack(CUSTOMER_ANIM)->count : 0;
}

File* ScriptRes::get_customer_anim_script(int32_t i, int32_t* size) {
    int32_t length = 0;
    File* file = i >= 1 && i <= get_customer_anim_count() ? pack(CUSTOMER_ANIM)->seek(i, length) : nullptr;
    if (!file) {
        error_report.show("Script file not found - %s ", PACK_FILES[CUSTOMER_ANIM]);
        return nullptr;
    }
    if (size) *size = length;
    return file;
}
