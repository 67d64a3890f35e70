/*
 * Loads the message table into typed records and posts texts to one firm or to each city firm.
 * Words in a row become small numbers, which `MessageQueue` adds to a base to pick a flag byte, so
 * the order of the word lists matters. Both ways of posting ask `is_duplicate` first.
 */
#include "game/MessageRes.h"

#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/MessageArray.h"
#include "game/MessageQueue.h"
#include "interior/OccupierArray.h"
#include "tables/T_MESS.h"
#include "unit/UnitRes.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace {
constexpr int32_t ROW_WIDTH = 264;

// The 1-based position of the word among `words`, case ignored; 0 for any other word.
int16_t word_number(const uint8_t* row, int32_t offset, std::initializer_list<const char*> words) {
    // Eight characters and the closing zero.
    char word[9];
    misc.copy_field(word, row + offset, 8);
    int16_t n = 1;
    for (const char* w : words) {
        if (!strcasecmp(word, w)) return n;
        ++n;
    }
    return 0;
}

bool is_yes(uint8_t c) {
    return c == 'Y' || c == 'y';
}
} // namespace

void MessageRes::init() {
    deinit();
    load();
    loaded = 1;
}

void MessageRes::load() {
    load_rows("MESSAGE", ROW_WIDTH, [](MessageInfo& m, const uint8_t* row, int32_t n) {
        m.scope = word_number(row, 0, {"GLOBAL", "FIRM", "UNIT"});
        m.urgency = word_number(row, 8, {"URGENT", "NORMAL", "MINOR"});
        // HOUR gives 1 and MONTH 2, the queue's bytes of the same numbers; an unknown word gives
        // 0, which reads the enabled byte.
        m.raise_kind = word_number(row, 16, {"HOUR", "MONTH", "SKIP"});
        // PERIOD gives 1 and MONTH 2, which the queue reads at 3 + 1 = 4 and 3 + 2 = 5.
        m.lifetime_kind = word_number(row, 24, {"PERIOD", "MONTH", "SKIP"});
        char unit_code[9];
        read_code(unit_code, row, 32, 8);
        m.unit_kind = unit_code[0] ? int16_t(unit_res.find_code(unit_code)) : 0;
        m.type = int16_t(n);
        read_code(m.code, row, 40, MessageInfo::CODE_LEN);
        read_name(m.title, row, 56, MessageInfo::TITLE_LEN);
        m.text_template = t_mess.mess(n);
        if (is_yes(row[248])) m.flags |= MessageInfo::FLAG_A;
        if (is_yes(row[249])) m.flags |= MessageInfo::FLAG_NO_DUPLICATES;
        // Value 1's eight characters take in the first two of value 2, which the table leaves
        // blank.
        m.value1 = read_whole(row, 250, 8);
        m.value2 = read_whole(row, 256, 8);
        if (m.text_template && int32_t(std::strlen(m.text_template)) > MAX_TEMPLATE)
            error_report.fatal("MessageID: %d is too long!", n);
    });
}

// Holds only for types flagged against duplicates. A null text never counts as one, because the
// search returns 0 for it.
bool MessageRes::is_duplicate(const MessageInfo* info, const Firm* firm, const char* text) {
    return info && (info->flags & MessageInfo::FLAG_NO_DUPLICATES) &&
           MessageQueue::find_duplicate(firm, text);
}

// Returns 0 without posting when the site has no firm or the firm already holds this text under a
// no-duplicates type.
int16_t MessageRes::post_firm_message(int32_t type, int32_t site, const char* text) {
    Firm* firm = firm_of(occupier_array.get(site));
    if (!firm || is_duplicate((*this)[type], firm, text)) return 0;
    return firm->add_message(type, text);
}

void MessageRes::post_all_message(int32_t type, const char* text) {
    // The text lives in the formatter's shared buffers; a firm's posting must not overwrite it.
    const std::string kept = text ? text : "";
    const MessageInfo* info = (*this)[type];
    // Duplicates are judged firm by firm, so one firm may be passed over while the next gets the
    // message.
    firm_array.each_city_firm([&](Firm* firm) {
        if (!is_duplicate(info, firm, kept.c_str())) firm->add_message(type, kept.c_str());
    });
}
