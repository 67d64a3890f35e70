#pragma once
// The message types, global `message_res`: one per row of table MESSAGE, the row number being
// the type number, each with its text template "MESS" n of T_MESS.TXR. Posting formats the
// template with the poster's values and hands the text to the firm, which keeps its list of
// message numbers in step with `message_array`.
#include "core/TxtRes.h"
#include "tables/TableRes.h"

#include <cstdint>

struct MessageInfo {
    static constexpr int CODE_LEN = 16;
    static constexpr int TITLE_LEN = 64;
    static constexpr uint8_t FLAG_A = 1;
    static constexpr uint8_t FLAG_NO_DUPLICATES = 2;

    int16_t scope;         // 1 GLOBAL, 2 FIRM, 3 UNIT, 0 other
    int16_t urgency;       // 1 URGENT, 2 NORMAL, 3 MINOR, 0 other
    int16_t raise_kind;    // 1 HOUR, 2 MONTH, 3 SKIP, 0 other (every world tick)
    int16_t lifetime_kind; // 1 PERIOD (a day), 2 MONTH, 3 SKIP, 0 other (never)
    int16_t unit_kind;     // record in `unit_res`, 0 none
    int16_t type;          // its row number
    char code[CODE_LEN + 1];
    char title[TITLE_LEN + 1];
    const char* text_template; // "MESS" n; null when T_MESS.TXR lacks it
    uint8_t flags;             // FLAG_*
    int32_t value1;
    int32_t value2;
};

class Firm;

class MessageRes : public TableRes<MessageInfo, int32_t> {
public:
    static constexpr int32_t MAX_TEMPLATE = 496;
    static constexpr int16_t SCOPE_GLOBAL = 1, SCOPE_FIRM = 2, SCOPE_UNIT = 3;
    static constexpr int16_t KIND_SKIP = 3;

    MessageRes() = default;
    ~MessageRes() { deinit(); }

    void init();
    void deinit() { TableRes::deinit(); }
    // Reads table MESSAGE and the templates; a template over MAX_TEMPLATE characters stops the
    // program.
    void load();

    // Type n, null outside 1..count.
    MessageInfo* operator[](int32_t n) const {
        return n >= 1 && n <= rec_count ? rec_array + (n - 1) : nullptr;
    }

    // Formats the template of `type` with the values and posts it to the firm at `site`: the
    // new message's number, 0 when the type takes no duplicates and the firm holds that text.
    template <class... A> int16_t add_firm_message(int32_t type, int32_t site, const A&... args) {
        return post_firm_message(type, site, format(type, args...));
    }
    // Formats once and posts to every firm of every city, the computer-run ones too.
    template <class... A> void add_all_message(int32_t type, const A&... args) {
        post_all_message(type, format(type, args...));
    }

    int16_t post_firm_message(int32_t type, int32_t site, const char* text);
    void post_all_message(int32_t type, const char* text);

    // The template of `type` filled with the values; a type without a template gives an
    // empty text.
    template <class... A> const char* format(int32_t type, const A&... args) const {
        const MessageInfo* info = (*this)[type];
        return text_format(info && info->text_template ? info->text_template : "", args...);
    }

private:
    static bool is_duplicate(const MessageInfo* info, const Firm* firm, const char* text);
};

extern MessageRes message_res;
