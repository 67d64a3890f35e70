/*
 * Parses the customer animation scripts into three flat lists of groups, commands and values, and
 * looks entries up by number. load hands each member it can read to parse_member, and from there
 * parse_group, parse_command and parse_value share one FileTxt, each taking exactly its own tokens
 * so that the next one starts in the right place. The three lists own the objects, while groups
 * and commands hold plain pointers to them. Numbers and `next` links are positions in these lists,
 * counted from 1.
 */
#include "tables/CustAnimRes.h"

#include "core/File.h"
#include "core/FileTxt.h"
#include "script/ScriptRes.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {
// The command words, by kind.
const char* const COMMAND_WORDS[] = {"Sequence", "Set_Item", "Unset_Item",    "Goto",
                                     "Label",    "Stop",     "Item_Sequence", "Item_Stop"};

int32_t command_kind(const char* word) {
    // The index is returned as the kind, so COMMAND_WORDS must keep the order of
    // CustAnimCommand::Kind and the 8 must match its length: "goto" gives 3.
    for (int32_t k = 0; k < 8; ++k)
        if (!strcasecmp(word, COMMAND_WORDS[k])) return k;
    return -1;
}

// A name cut to fit its 20-byte field.
void copy_name(char* dest, const char* word) {
    // A null word, met when the text runs out, leaves the field as it was, which is empty in a new
    // object.
    if (!word) return;
    std::strncpy(dest, word, CustAnimValue::NAME_LEN);
    // strncpy writes no terminating zero when the word has 19 characters or more.
    dest[CustAnimValue::NAME_LEN] = 0;
}
} // namespace

const char* CustAnimValue::get_anim_name() const {
    if (kind == CustAnimCommand::SEQUENCE || kind == CustAnimCommand::STOP) return name;
    return kind == CustAnimCommand::ITEM_SEQUENCE ? anim_name : nullptr;
}

const char* CustAnimValue::get_item_name() const {
    // Unset_Item is absent because parse_value reads no name for it, only a hand and a count.
    return kind == CustAnimCommand::SET_ITEM || kind == CustAnimCommand::ITEM_SEQUENCE ||
                   kind == CustAnimCommand::ITEM_STOP
               ? name
               : nullptr;
}

const char* CustAnimValue::get_label() const {
    return kind == CustAnimCommand::GOTO ? name : nullptr;
}

void CustAnimRes::load() {
    deinit();
    const int32_t count = script_res.get_customer_anim_count();
    // Group numbers follow this order, so a later member's groups get the lower ones. As
    // find_group searches from the end, a name used in members 2 and 5 resolves to the group of
    // member 2.
    for (int32_t i = count; i >= 1; --i) {
        int32_t size = 0;
        File* file = script_res.get_customer_anim_script(i, &size);
        if (!file || size < 1) continue;
        std::vector<char> bytes(static_cast<size_t>(size));
        if (file->file_read(bytes.data(), uint32_t(size))) parse_member(bytes.data(), size);
    }
    loaded = 1;
}

void CustAnimRes::deinit() {
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        delete *it;
    groups.clear();
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        delete *it;
    commands.clear();
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        delete *it;
    values.clear();
    loaded = 0;
}

void CustAnimRes::parse_member(const char* bytes, int32_t size) {
    if (!bytes || size < 1) return;
    FileTxt text;
    if (!text.file_open_mem(bytes, size - 1)) return;
    while (const char* word = text.get_token()) {
        // Words outside a group are passed over until the next "Group".
        if (!strcasecmp(word, "Group")) parse_group(text);
    }
    text.file_close();
}

void CustAnimRes::parse_group(FileTxt& text) {
    auto* group = new CustAnimGroup;
    groups.push_back(group);
    group->number = int16_t(groups.size());
    copy_name(group->name, text.get_token());
    if (!text.get_token()) return; // the opening brace
    while (const char* word = text.get_token()) {
        // Commands with a brace block take their own closing brace in parse_command, so a brace
        // seen here ends the group.
        if (!std::strcmp(word, "}")) return;
        const int32_t kind = command_kind(word);
        if (kind >= 0) parse_command(text, *group, kind);
    }
}

void CustAnimRes::parse_command(FileTxt& text, CustAnimGroup& group, int32_t kind) {
    auto* command = new CustAnimCommand;
    commands.push_back(command);
    command->kind = kind;
    command->number = int16_t(commands.size());
    // Must come before the push below, while the group's last command is still the previous one;
    // afterwards the new command would link to itself. If command 5 is followed by command 6, the
    // `next` of 5 becomes 6.
    if (CustAnimCommand* last = group.get_command(group.command_count())) last->next = command->number;
    group.commands.push_back(command);
    // A Label has a name but no brace block, so it returns before a brace is taken.
    if (kind == CustAnimCommand::LABEL) {
        copy_name(command->label, text.get_token());
        return;
    }
    if (kind == CustAnimCommand::GOTO) {
        const char* count = text.get_token();
        command->repeat = int16_t(count ? std::atoi(count) : 0);
    }
    if (!text.get_token()) return; // the opening brace
    for (;;) {
        // Looks at the token without taking it, because parse_value still has to read it as the
        // first word of a value.
        const char* next = text.get_token(0);
        if (!next) return;
        if (!std::strcmp(next, "}")) break;
        parse_value(text, *command);
    }
    // Takes the closing brace that the loop only looked at; left in place, it would end the whole
    // group in parse_group.
    text.get_token();
}

void CustAnimRes::parse_value(FileTxt& text, CustAnimCommand& command) {
    auto* value = new CustAnimValue;
    values.push_back(value);
    value->kind = command.kind;
    value->number = int16_t(values.size());
    // Linked before the push for the same reason as the commands in parse_command.
    if (CustAnimValue* last = command.get_value(command.value_count())) last->next = value->number;
    command.values.push_back(value);
    auto word = [&text] { return text.get_token(); };
    auto number = [&text] {
        const char* w = text.get_token();
        return w ? std::atoi(w) : 0;
    };
    // The reads in each case follow the word order of the script. Every case takes at least one
    // token, which keeps the loop in parse_command moving forward.
    switch (command.kind) {
    case CustAnimCommand::SET_ITEM:
        copy_name(value->name, word());
        // Only the first character of the hand word is kept.
        if (const char* hand = word()) value->hand = hand[0];
        value->count = uint8_t(number());
        break;
    case CustAnimCommand::UNSET_ITEM:
        if (const char* hand = word()) value->hand = hand[0];
        value->count = uint8_t(number());
        break;
    case CustAnimCommand::GOTO:
        copy_name(value->name, word());
        value->weight = int16_t(number());
        break;
    case CustAnimCommand::ITEM_SEQUENCE:
        copy_name(value->name, word());
        copy_name(value->anim_name, word());
        break;
    default: // Sequence, Stop, Item_Stop
        copy_name(value->name, word());
        break;
    }
}

int32_t CustAnimRes::find_group(const char* name) const {
    for (int32_t i = int32_t(groups.size()); i >= 1; --i)
        if (!std::strcmp(groups[size_t(i - 1)]->name, name)) return i;
    return 0;
}

CustAnimGroup* CustAnimRes::get_group(int32_t n) const {
    return n >= 1 && n <= int32_t(groups.size()) ? groups[size_t(n - 1)] : nullptr;
}

// Number 0, which marks the end of a `next` chain, gives null, so a walk along the chain can stop
// on it.
CustAnimCommand* CustAnimRes::get_command(int32_t n) const {
    return n >= 1 && n <= int32_t(commands.size()) ? commands[size_t(n - 1)] : nullptr;
}

CustAnimValue* CustAnimRes::get_value(int32_t n) const {
    return n >= 1 && n <= int32_t(values.size()) ? values[size_t(n - 1)] : nullptr;
}
