#include "script/ScriptDialogFamily.h"

#include "core/Misc.h"
#include "screens/staff/Cust4Dlg.h"
#include "script/DialogSystem.h"
#include "script/DialogTextRes.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptFuncNode.h"
#include "tables/CustAnimRes.h"
#include "unit/Unit.h"

#include <cstring>
#include <strings.h>

namespace {
enum Target { BOX, CUSTOMER, CHEF }; // the conversation box, or a side of the script dialog box
constexpr int32_t NO_TALK = -100;

bool is(const char* name, const char* builtin) {
    return strcasecmp(name, builtin) == 0;
}

// The built-ins that show a spoken line and the ones that offer choices, by their target.
int32_t line_target(const char* name) {
    if (is(name, "add_dialog")) return BOX;
    if (is(name, "add_customer_dialog")) return CUSTOMER;
    if (is(name, "add_chef_dialog")) return CHEF;
    return -1;
}

int32_t choice_target(const char* name) {
    if (is(name, "add_choice_dialog")) return BOX;
    if (is(name, "add_customer_choice_dialog")) return CUSTOMER;
    if (is(name, "add_chef_choice_dialog")) return CHEF;
    return -1;
}

void clear_target(int32_t target) {
    if (target == BOX)
        dialog_system.del_all_dialog();
    else
        customer_dialog_panel.delete_line(target == CUSTOMER ? 0 : 1);
}

// A line's rectangle form has 6 to 9 arguments; its talk argument then stands at 7, the
// time stamp at 8. The short form has them at 3 and 4.
bool rectangle_form(ScriptCallArgs& args) {
    return args.count() >= 6;
}

int32_t talk_position(ScriptCallArgs& args) {
    return rectangle_form(args) ? 7 : 3;
}

// A text of nothing but dots and blanks is not spoken.
bool is_silent(const char* text) {
    if (!text[0]) return false;
    for (const char* p = text; *p; ++p)
        if (*p != '.' && *p != ' ') return false;
    return true;
}

// The start of every line and choice list: the speaker, the text localised and squeezed,
// the target cleared. False when the call lacks them.
bool open_target(ScriptCallArgs& args, int32_t target, int32_t* unit_id, FixedStr& text) {
    args.set_int(0);
    *unit_id = args.unit_id(1);
    text.set(args.get_text(2));
    if (args.failed) return false;
    clear_target(target);
    ScriptDialogFamily::localize(text.text, true);
    return true;
}

void add_line(ScriptCallArgs& args, int32_t target) {
    int32_t unit_id = 0;
    FixedStr text;
    if (!open_target(args, target, &unit_id, text)) return;
    if (rectangle_form(args)) {
        const int16_t x1 = int16_t(args.get_int(3)), y1 = int16_t(args.get_int(4));
        const int16_t x2 = int16_t(args.get_int(5)), y2 = int16_t(args.get_int(6));
        args.set_int(dialog_system.add_dialog(unit_id, text.text, x1, y1, x2, y2));
        dialog_system.set_script_owner(args.call.top());
    } else if (target == BOX) {
        args.set_int(dialog_system.add_dialog(unit_id, text.text));
        dialog_system.set_script_owner(args.call.top());
    } else {
        args.set_int(customer_dialog_panel.add_line(target == CUSTOMER ? 0 : 1, unit_id, text.text));
    }

    const int32_t at = talk_position(args);
    int32_t variant = 0;
    const char* group = nullptr;
    if (args.count() >= at) {
        if (args.type(at) == 3)
            group = args.get_text(at);
        else
            variant = args.get_int(at);
    }
    if (!group && is_silent(text.text)) variant = NO_TALK;
    Unit* unit = args.unit(1);
    if (!unit || variant == NO_TALK) return;
    if (group) {
        unit->start_custom_animation(cust_anim_res.find_group(group));
    } else {
        UnitOrder order;
        order.order_id = unit->is_seated() ? UnitOrder::SIT_TALK3 : UnitOrder::STAND_TALK;
        order.param = int16_t(unit->is_seated() ? 0 : variant);
        unit->set_order(order);
    }
}

// Ends the speaker's talking once the line's wait is over.
void calm_speaker(ScriptCallArgs& args) {
    Unit* unit = args.unit(1);
    if (!unit) return;
    const int32_t at = talk_position(args);
    const bool has_talk = args.count() >= at;
    if (has_talk && args.type(at) != 3 && args.get_int(at) == NO_TALK) return;
    if (has_talk && args.type(at) == 3) {
        unit->skip_custom_animation();
        return;
    }
    UnitOrder order;
    order.order_id = unit->is_seated() ? UnitOrder::SIT_IDLE : UnitOrder::STOP;
    unit->set_order(order);
}

bool poll_line(ScriptCallArgs& args, int32_t target) {
    const int32_t stamp_at = rectangle_form(args) ? 8 : 4;
    const int32_t start = args.int_or(stamp_at, 0);
    const int32_t timeout = args.int_or(stamp_at + 1, ScriptCallArgs::DEFAULT_TIMEOUT);
    if (args.failed) return true;
    const bool done = target == BOX ? dialog_system.is_finished() : customer_dialog_panel.is_done();
    if (!done && !ScriptCallArgs::timed_out(start, timeout)) return false;
    calm_speaker(args);
    return true;
}

// The position of the time stamp that ends a choice list: the first integer at an odd
// position from 3 on; 0 when the list runs to the end.
int32_t choice_stamp_position(ScriptCallArgs& args) {
    for (int32_t n = 3; n <= args.count(); n += 2)
        if (args.type(n) == 1) return n;
    return 0;
}

void add_choices(ScriptCallArgs& args, int32_t target) {
    int32_t unit_id = 0;
    FixedStr question;
    if (!open_target(args, target, &unit_id, question)) return;
    const int32_t side = target == CUSTOMER ? 0 : 1;
    const int32_t dialog = target == BOX ? dialog_system.add_dialog(unit_id, question.text)
                                         : customer_dialog_panel.add_line(side, unit_id, question.text);
    args.set_int(dialog);
    if (target == BOX) dialog_system.set_script_owner(args.call.top());
    for (int32_t n = 3; n <= args.count() && args.type(n) != 1; n += 2) {
        FixedStr choice(args.get_text(n));
        const bool visible = args.get_int(n + 1) != 0;
        if (args.failed) return;
        ScriptDialogFamily::localize(choice.text, false);
        if (target == BOX)
            dialog_system.add_choice(dialog, choice.text, visible);
        else
            customer_dialog_panel.add_choice(choice.text, visible, side);
    }
}

bool poll_choices(ScriptCallArgs& args, int32_t target) {
    const int32_t at = choice_stamp_position(args);
    const int32_t start = at ? args.get_int(at) : 0;
    const int32_t timeout = at ? args.int_or(at + 1, ScriptCallArgs::DEFAULT_TIMEOUT) : 0;
    if (args.failed) return true;
    bool made;
    if (target == BOX) {
        const ScriptValue* v = args.call.value;
        made = dialog_system.is_choice_made(v && args.call.value_type == 1 ? v->i : 0);
    } else {
        made = customer_dialog_panel.has_choice(target == CUSTOMER ? 0 : 1);
    }
    return made || ScriptCallArgs::timed_out(start, timeout);
}
} // namespace

void ScriptDialogFamily::localize(char* text, bool squeeze) {
    dialog_text_res.localize(text);
    if (squeeze) misc.squeeze_blanks(text, -1);
}

void ScriptDialogFamily::execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) {
    ScriptCallArgs args(call, owner_kind, owner);
    const char* name = call.name.text;
    if (int32_t t = line_target(name); t >= 0) {
        add_line(args, t);
    } else if (int32_t c = choice_target(name); c >= 0) {
        add_choices(args, c);
    } else if (is(name, "localize_dialog")) {
        FixedStr text(args.get_text(1));
        if (args.failed) return;
        localize(text.text, true);
        args.set_text(text.text);
    } else if (is(name, "del_dialog")) {
        const int32_t dialog = args.get_int(1);
        if (!args.failed) dialog_system.del_dialog(dialog);
    } else if (is(name, "del_customer_dialog")) {
        customer_dialog_panel.delete_line(0);
    } else if (is(name, "del_chef_dialog")) {
        customer_dialog_panel.delete_line(1);
    } else if (is(name, "del_all_dialog")) {
        dialog_system.del_all_dialog();
    } else if (is(name, "get_choice")) {
        const int32_t dialog = args.get_int(1);
        if (!args.failed) args.set_int(dialog_system.get_choice(dialog));
    } else if (is(name, "get_customer_choice")) {
        args.set_int(customer_dialog_panel.get_choice(0));
    } else if (is(name, "get_chef_choice")) {
        args.set_int(customer_dialog_panel.get_choice(1));
    }
}

bool ScriptDialogFamily::poll(ScriptFuncNode& call, void* owner) {
    // The owner's kind is not handed to a poll; a unit reference 0 names the owner's own
    // unit only where the owner is a unit, which its run told the call.
    ScriptCallArgs args(call, call.owner_kind, owner);
    const char* name = call.name.text;
    if (int32_t t = line_target(name); t >= 0) return poll_line(args, t);
    if (int32_t c = choice_target(name); c >= 0) return poll_choices(args, c);
    return true;
}
