// The instruction line: whether it may show over the screens that are open, and what it says
// for the current tool.
#include "view/CityView.h"

#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "tables/RoomRes.h"
#include "tables/T_INTER.h"

#include <string>

namespace {
// A screen's shown state, whichever form its flag has.
template <class P> bool screen_open(const P& p) {
    // The tests run at compile time and the first match wins, so a type with both is_visible() and
    // a visible field is asked through the method. A type with none of the first three must have
    // list_shown, or the build fails.
    if constexpr (requires { p.is_visible(); })
        return p.is_visible();
    else if constexpr (requires { p.visible; })
        return p.visible != 0;
    else if constexpr (requires { p.is_open; })
        return p.is_open != 0;
    else
        return p.list_shown != 0;
}

// Kinds count from 1. The range is tested before the table is indexed, so 0 or a kind past
// rec_count gives an empty name.
std::string room_kind_name(int32_t kind) {
    const RoomKind* rec = kind >= 1 && kind <= room_res.rec_count ? room_res[kind] : nullptr;
    return rec ? rec->name : "";
}
} // namespace

// A visible interior panel settles the answer before the other screens are looked at, so the line
// may show even with one of them open.
bool CityView::can_show_instruction_line() {
    if (interior_panel.visible) return true;
    return !(screen_open(chef_panel) || screen_open(food_menu_interface) ||
             screen_open(recipe_menu_interface) || screen_open(game_option_menu) ||
             screen_open(customer_panel) || screen_open(restaurant_panel) || screen_open(adventure_panel) ||
             screen_open(mini_map) || screen_open(message_panel) || screen_open(item_detail_panel));
}

// The caller must pass a valid face, since it is written on every path. An empty result makes
// draw_instruction_line draw nothing, not even the face.
std::string CityView::instruction_text(int32_t* face) {
    *face = 0;
    // A pending message replaces the tool's text in every mode, until clear_edit_message is called
    // after drawing.
    if (edit_message[0]) {
        *face = edit_message_kind;
        return edit_message;
    }
    const auto joined = [](std::initializer_list<std::string> parts) {
        std::string s;
        for (const std::string& p : parts)
            s += (s.empty() ? "" : " ") + p;
        return s;
    };
    switch (mode) {
    case CV_MODE_INTERIOR: {
        if (!get_selected_firm() || !interior_panel.visible) return {};
        const Room* room = room_array.get(selected_room);
        if (room) return t_inter.instruct_1(room_kind_name(room->kind).c_str());
        return t_inter.instruct_2();
    }
    case CV_MODE_ITEM_PLACE:
    case CV_MODE_SET_PLACE:
        // Both modes share one text, but each tests its own choice; zero or less means nothing is
        // chosen to place.
        if ((mode == CV_MODE_ITEM_PLACE ? place_item_type : place_item_set) <= 0) return {};
        return joined({t_inter.instruct_8(), t_inter.instruct_9(), t_inter.instruct_10()});
    case CV_MODE_ITEM_MOVE:
        if (move_single || move_group)
            return joined(
                {t_inter.instruct_8(), t_inter.instruct_9(), t_inter.instruct_10(), t_inter.instruct_11()});
        return t_inter.instruct_3();
    case CV_MODE_ITEM_DELETE:
        return t_inter.instruct_4();
    case CV_MODE_ROOM_BUILD:
        return t_inter.instruct_5(room_kind_name(room_kind_shown).c_str());
    case CV_MODE_ROOM_DELETE:
        return t_inter.instruct_6();
    case CV_MODE_ROOM_ADJUST:
        // The order decides: without a selected room the other flags are ignored, and a grab wins
        // over a resize. Face 1 draws the "good" bitmap.
        if (!room_selected) return t_inter.instruct_7();
        if (room_grabbed) {
            *face = 1;
            return joined({t_inter.room_18(), t_inter.room_20()});
        }
        if (room_resizing) {
            *face = 1;
            return t_inter.room_19();
        }
        return t_inter.room_17();
    default:
        return {};
    }
}
