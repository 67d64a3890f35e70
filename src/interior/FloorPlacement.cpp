// What the placement checks ask of a floor before the player buys: whether the company can pay.
#include "interior/Floor.h"

#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Tutorial.h"
#include "item/ItemRes.h"
#include "tables/ItemSetRes.h"
#include "tables/T_INTER.h"
#include "view/CityView.h"

bool Floor::check_affordable(int32_t n, bool is_set) const {
    // Only the two buying modes cost money, and a tutorial never refuses for want of cash.
    const int32_t mode = city_view.get_edit_mode();
    if ((mode != 2 && mode != 5) || tutorial_state.tutorial_number != 0) return true;
    float price = 0;
    if (is_set) {
        if (n >= 1 && n <= item_set_res.rec_count) price = item_set_res[n]->get_price();
    } else {
        price = item_res.get_price(n);
    }
    const Firm* firm = get_firm();
    const Group* group = firm ? group_array.get(firm->group_recno) : nullptr;
    const GroupPlayer* player = group ? group->as_player_group() : nullptr;
    if (!player || player->get_cash() >= price) return true;
    city_view.set_edit_message(t_inter.common_1(), -1);
    return false;
}
