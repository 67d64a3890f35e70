// The staff screen's texts: titles, labels, the figure block of the shown member or applicant,
// the explanations of the open command and the names of the transfer target list.
#include "screens/staff/ChefIn.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "game/Game.h"
#include "item/MysItemArray.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "tables/StaffRes.h"
#include "tables/T_CHEFIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"
#include "view/CityView.h"

#include <cstdio>

namespace chefin_texts {
constexpr uint32_t TEXT_WHITE = 0xFFFFFFFF;

void title(int32_t x, int32_t y, const char* text) {
    font_verdana10_bold_outline.put(int16_t(x), int16_t(y), text, TEXT_WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
}
// The limit is an absolute x coordinate, not a width: callers pass sums such as 24 + 154 for a
// text that starts at 24.
void label(int32_t x, int32_t y, const char* text, int32_t max_x = -1) {
    font_verdana_10_bold.put(int16_t(x), int16_t(y), text, TEXT_WHITE, int16_t(max_x), 0, 0, 0, 0, 1.0f, 1.0f);
}
void small(int32_t x, int32_t y, const char* text, int32_t max_x = -1) {
    font_verdana_10.put(int16_t(x), int16_t(y), text, TEXT_WHITE, int16_t(max_x), 0, 0, 0, 0, 1.0f, 1.0f);
}
void label_centred(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text) {
    font_verdana_10_bold.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, TEXT_WHITE, 0, 0, 0,
                                    0, 1.0f, 1.0f);
}
void paragraph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text) {
    font_verdana_10.put_paragraph(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, TEXT_WHITE, 0, 0, 1, 0,
                                  0, 0, 1.0f, 1.0f, 0, -1);
}
// The longest value, -2147483648, needs 11 characters and the terminator, so 16 bytes hold any
// int32_t.
void figure(int32_t x, int32_t y, int32_t value) {
    char s[16];
    std::snprintf(s, sizeof s, "%d", int(value));
    title(x, y, s);
}
// A salary of -1 is a marker rather than an amount and is shown as a text. The salary_choice test
// in draw_texts uses the same marker.
const char* money_or_text(int32_t salary) {
    return salary == -1 ? t_chefin.chefin_5() : misc.format_number(salary, 2);
}
// Subtracts calendar years, not elapsed days: someone hired in December shows 1 in the following
// January, while someone hired in January still shows 0 that December.
int32_t years_of_service(const UnitStaff* s) {
    return date_info.day_to_part(date_info.today(), 'Y') - date_info.day_to_part(s->hire_date, 'Y');
}
} // namespace chefin_texts
namespace ctx = chefin_texts;

// Works as a row of independent tests, so one frame can pass through several blocks. The pointers
// in f may be null, which is why each block tests the one it is about to use.
void ChefIn::draw_texts(const DrawFacts& f) {
    const bool hiring = action == HIRE_ACTION;
    const bool scenario = cur_game.scenario_id != 0;
    const bool chefs = page == CHEFS_PAGE, staff = page == STAFF_PAGE;
    if (f.firm) ctx::label_centred(42, 80, 174, 96, f.firm->get_name());
    // There is no return here. The figure block and the labels below stay away because chefs and
    // staff are both false on this page, while the salary, mystery and transfer blocks further
    // down depend on the action and f.shown alone.
    if (page == STAFF_LIST_PAGE) {
        ctx::title(24, 36, t_chefin.chefin_37());
        draw_staff_list_texts();
    }
    // The button and its caption are picked by two separate chains over the same actions, with the
    // skill view as the fallback of both. A new view has to be added to both chains, or the
    // caption lands on another button.
    if (chefs && !hiring) {
        const Button& view = action == INVENTORY_ACTION ? inventory_view_button
                             : action == STATUS_ACTION  ? status_view_button
                                                        : skill_view_button;
        const char* caption = action == INVENTORY_ACTION ? t_chefin.chefin_59()
                              : action == STATUS_ACTION  ? t_chefin.chefin_60()
                                                         : t_chefin.chefin_61();
        // The right edge is pulled in by 5 and the bottom by 3, so the caption sits slightly left
        // of and above the button's true centre.
        font_verdana_10.put_centre(view.x1, view.y1, int16_t(view.x2 - 5), int16_t(view.y2 - 3), caption,
                                   ctx::TEXT_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
    }
    if (chefs && (action == NO_ACTION || hiring)) {
        ctx::label(24, 236, t_chefin.chefin_63());
        ctx::label(24, list_top + 3, t_chefin.chefin_62());
    }
    // The captions belong to the radio buttons, so they appear only while the first of these is
    // enabled. A porter gets its own heading and its own second and third options; the first
    // option is worded alike for both.
    if (staff && action == NO_ACTION && assign_auto_radio.head.enabled && f.member) {
        const bool porter = f.member->as_porter() != nullptr;
        ctx::label(24, 239, porter ? t_chefin.chefin_75() : t_chefin.chefin_71());
        ctx::small(39, 254, t_chefin.chefin_72());
        ctx::small(39, 269, porter ? t_chefin.chefin_76() : t_chefin.chefin_73());
        ctx::small(39, 284, porter ? t_chefin.chefin_77() : t_chefin.chefin_74());
    }
    if (chefs || staff) {
        ctx::title(24, 36, hiring ? (chefs ? t_chefin.chefin_35() : t_chefin.chefin_38())
                                  : (chefs ? t_chefin.chefin_36() : t_chefin.chefin_39()));
        // The figure block's labels: absent rows close up.
        int32_t y = hiring ? 149 : 148;
        // The rows step by 16 from the start value. A chef already employed in a scenario gets
        // rows at 148, 164, 180, 196 and 212; a chef applicant outside a scenario gets only 149,
        // 165 and 181. The figures below use fixed coordinates for the same rows, so adding or
        // removing a row here means changing those too.
        ctx::small(88, y, hiring ? t_chefin.chefin_40() : t_chefin.chefin_45());
        y += 16;
        ctx::small(88, y, t_chefin.chefin_41());
        y += 16;
        if (chefs && scenario) {
            ctx::small(88, y, t_chefin.chefin_43());
            y += 16;
        }
        if (!hiring) {
            ctx::small(88, y, t_chefin.chefin_44());
            y += 16;
        }
        ctx::small(88, y, t_chefin.chefin_42());
    }
    if (chefs || staff) {
        if (action == INVENTORY_ACTION && chefs) draw_inventory_texts();
        if (action == STATUS_ACTION && chefs) draw_status_texts();
        if (action == MYSTERY_ACTION && f.shown) draw_mystery_texts();
    }

    // The figures: of the highlighted applicant while hiring, else of the shown member.
    const StaffInfo* applicant = nullptr;
    // The applicant pointer stays null when there is nobody to show, and the skill figure further
    // down relies on that to leave its place empty.
    if (hiring && (chefs || staff)) {
        draw_applicant_texts();
        const bool none = chefs ? no_chef_applicant : no_staff_applicant;
        // The flag is tested before the lookup, so a leftover applicant id is not used when the
        // list is empty. A failed lookup ends in the same message as an empty list.
        applicant = none ? nullptr : staff_res.get_staff(chefs ? chef_applicant : staff_applicant);
        if (!applicant) {
            ctx::paragraph(28, 138, 76, 198, t_chefin.chefin_3());
        } else {
            ctx::label_centred(42, 104, 174, 120, applicant->full_name);
            ctx::title(125, 163, ctx::money_or_text(applicant->salary));
            if (chefs)
                ctx::label(24, 216, t_chefin.chefin_1());
            else
                ctx::paragraph(24, 244, 114, 269, t_chefin.chefin_2(unit_res.get_name(applicant->unit_id)));
        }
    } else if (chefs || staff) {
        // A firm without units gets the message even if f.shown is set. The figures below repeat
        // the unit count test, so name and figures disappear together.
        if (!f.shown || !f.firm || f.firm->get_unit_count() == 0) {
            ctx::paragraph(28, 138, 76, 198, chefs ? t_chefin.chefin_6() : t_chefin.chefin_7());
        } else {
            ctx::label_centred(42, 104, 174, 120, f.shown->get_full_name());
            ctx::title(125, 163, ctx::money_or_text(f.shown->salary));
            if (chefs)
                ctx::label(88, 129, t_chefin.chefin_4());
            else
                ctx::label(88, 129, unit_res.get_name(f.shown->unit_type));
        }
    }
    if (chefs || staff) {
        // The skill figure, then the popularity and morale rows above it.
        const UnitStaff* member = hiring ? nullptr : (f.firm && f.firm->get_unit_count() ? f.shown : nullptr);
        const bool has_figure = hiring ? applicant != nullptr : member != nullptr;
        if (has_figure) {
            const int32_t skill = hiring ? applicant->skill : int32_t(member->training_level());
            // Puts the skill figure beside the last label row. For an employed chef in a scenario,
            // popularity takes 179 and morale 195, which pushes skill to 211; outside a scenario
            // morale moves up to 179 and skill to 195. Applicants have no morale row, so their
            // skill figure stands one row higher.
            const int32_t y = staff ? (hiring ? 180 : 195) : (scenario ? (hiring ? 195 : 211) : (hiring ? 179 : 195));
            ctx::figure(114, y, skill);
            if (chefs && scenario) ctx::figure(146, 179, hiring ? applicant->reputation : member->popularity);
            if (!hiring) {
                // Morale gives up the row at 179 to popularity when a chef is shown in a scenario;
                // otherwise it takes that row itself.
                ctx::figure(125, chefs ? (scenario ? 195 : 179) : 179, int32_t(member->get_morale(true)));
                ctx::figure(174, 147, ctx::years_of_service(member));
            }
        }
    }
    if (action == SALARY_ACTION && f.shown) {
        view_2d.draw_bitmap(24, 279, "RAISE_T", &chef_panel_res, ctx::TEXT_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1,
                            -1, 0.0f);
        // A choice of -1 shows the same text as a salary of -1. Other values are printed as plain
        // digits, without the formatting that money_or_text applies.
        if (salary_choice == -1)
            ctx::title(51, 280, t_chefin.chefin_5());
        else
            ctx::figure(51, 280, salary_choice);
    }
    // The special chef has to be tested first, because such a chef also meets the condition of the
    // general branch, which would draw the ordinary dismissal texts instead.
    if (action == FIRE_ACTION && chefs && f.chef && f.chef->is_special_chef()) {
        ctx::paragraph(28, 273, 128, 343, t_chefin.chefin_33());
    } else if (action == FIRE_ACTION && ((chefs && f.chef) || (staff && f.member))) {
        ctx::label(24, 237, t_chefin.chefin_46());
        ctx::small(24, 251, t_chefin.chefin_47());
        ctx::small(24, 262, t_chefin.chefin_48());
    }
    if ((action == ATTACH_ACTION || action == DETACH_ACTION) && chefs && f.chef) {
        const bool attach = action == ATTACH_ACTION;
        // This refusal covers both attaching and detaching. The check for a free place comes
        // second and applies to attaching only, with -1 from can_add_apprentice meaning that the
        // main chef cannot take this one.
        if (!f.chef->can_be_apprentice()) {
            ctx::paragraph(28, 273, 128, 343, attach ? t_chefin.chefin_82() : t_chefin.chefin_83());
        } else if (attach && f.main_chef && f.main_chef->can_add_apprentice(f.chef->recno) == -1) {
            ctx::paragraph(28, 273, 128, 343, t_chefin.chefin_84(3));
        } else {
            ctx::label(24, 237, attach ? t_chefin.chefin_78() : t_chefin.chefin_80(), 24 + 154);
            ctx::paragraph(24, 251, 174, 273,
                           attach ? t_chefin.chefin_79(f.chef->get_full_name())
                                  : t_chefin.chefin_81(f.chef->get_full_name()));
        }
    }
    // mystery_choice counts from 1, so 0 or a number past the end draws nothing, and the range is
    // checked before the item id is fetched.
    if (action == MYSTERY_ACTION && f.shown && mystery_choice >= 1 && mystery_choice <= mysterious_item_array.count()) {
        ctx::label(24, 237, t_chefin.chefin_91(), 24 + 154);
        if (f.shown->can_use_mysterious_item(mysterious_item_array.get_item_id(mystery_choice)))
            ctx::paragraph(24, 251, 174, 273,
                           page == CHEFS_PAGE ? t_chefin.chefin_93() : t_chefin.chefin_92(f.shown->get_full_name()));
        else
            ctx::paragraph(24, 251, 174, 273, t_chefin.chefin_94());
    }
    if (action == SALARY_ACTION && f.shown) {
        ctx::label(24, 236, t_chefin.chefin_49());
        ctx::small(24, 250, t_chefin.chefin_50());
        ctx::small(24, 261, t_chefin.chefin_51());
    }
    // This is the exact opposite of the test in the last block of the method: with two or more
    // firms these labels go with the target list, with fewer only the message there is drawn.
    if (action == TRANSFER_ACTION && f.shown && player_group && player_group->firm_count() > 1) {
        ctx::label(24, 236, t_chefin.chefin_52());
        ctx::small(24, 250, t_chefin.chefin_53());
        ctx::small(24, 261, t_chefin.chefin_54());
    }
    if (staff) {
        ctx::small(24, 207, t_chefin.chefin_55());
        ctx::small(130, 218, t_chefin.chefin_56());
    }
    if (chefs && (action == NO_ACTION || hiring)) {
        if (debug_info) {
            ctx::small(239, list_top + 4, t_chefin.chefin_8());
            ctx::small(339, list_top + 4, t_chefin.chefin_9());
            // An applicant number of 0 means none, which leaves rec null and fills the table with
            // zeros.
            const StaffInfo* rec = hiring && chef_applicant ? staff_res.get_staff(chef_applicant) : nullptr;
            for (int32_t c = 1; c <= 3; ++c)
                for (int32_t t = 2; t <= 5; ++t) {
                    // The table has three rows and four columns. Because t starts at 2 the column
                    // offset is t - 2, so c = 2, t = 4 lands at x 284, y 285. The cast drops the
                    // fraction: 37.9 prints as 37.
                    float v = 0;
                    if (hiring)
                        v = rec ? rec->get_category_skill(c, t) : 0.0f;
                    else if (f.chef)
                        v = f.chef->get_cuisine_skill(c, t);
                    char s[16];
                    std::snprintf(s, sizeof s, "%d", int(v));
                    ctx::small(224 + 30 * (t - 2), 269 + 16 * (c - 1), s);
                }
        }
        draw_skill_list_texts();
    }
    if (action == TRANSFER_ACTION && f.shown) {
        if (!player_group || player_group->firm_count() < 2)
            ctx::paragraph(28, 273, 128, 373, t_chefin.chefin_18());
        else
            draw_transfer_texts();
    }
}

void ChefIn::draw_transfer_texts() {
    walk_transfer_list(
        [&](CityRow&, int32_t line, int32_t city_no) {
            // The walk also reports lines outside the visible window; without this test their
            // names would be drawn above or below the list.
            if (line < 0 || line > city_list_rows - 1) return;
            const City* city = city_array.get_city(city_no);
            const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
            if (info) ctx::label(27, 275 + 16 * line, info->display_name);
        },
        [&](Button& b, int32_t line, int32_t) {
            if (line < 0 || line > city_list_rows - 1) return;
            // The button's user word carries the firm's number within the player's group, so the
            // name is looked up afresh at each draw and a firm that is gone draws nothing.
            const Firm* firm = player_group ? player_group->get_firm(int32_t(b.user_word_1)) : nullptr;
            if (firm && firm->group_recno == 1) ctx::small(27, 275 + 16 * line, firm->get_name(), 27 + 147);
        });
}
