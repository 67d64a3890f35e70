// The scroll-bar skins of the chef assignment window, the customer panel and the dialogue chef
// selector: each paints its screen's bars from its own bitmap set.
#include "screens/staff/ChefAss.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/CustomIn.h"
#include "ui/BmpRes.h"
#include "ui/HScrollBar.h"
#include "ui/ScrollBarPainter.h"
#include "ui/VScrollBar.h"

int32_t ChefAss::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return paint_vscroll_skin(static_cast<const VScrollBar*>(bar), &chef_assignment_res, CHEF_ASSIGN_VSCROLL_SKIN,
                              layer);
}

int32_t CustomIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return paint_vscroll_skin(static_cast<const VScrollBar*>(bar), &customer_panel_res, PANEL_VSCROLL_SKIN, layer);
}

int32_t Cust4Sel::draw_hscroll_bar(ScrollBar* bar, uint8_t layer) {
    return paint_hscroll_skin(static_cast<const HScrollBar*>(bar), &customer_select_chef_res, layer);
}
