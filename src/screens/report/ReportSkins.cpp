// The vertical scroll-bar skins of the report screens other than the frame: each draws from its
// own screen's bitmap set; the goal report's thumb is always drawn long.
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/RestPane.h"
#include "ui/BmpRes.h"
#include "ui/ScrollBarPainter.h"
#include "ui/VScrollBar.h"

int32_t RepoMana::draw_vscroll_skin(ScrollBar* bar, uint8_t) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &report_management_res, true);
}

int32_t RepoList::draw_vscroll_skin(ScrollBar* bar, uint8_t) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &report_list_res, true);
}

int32_t RepoRepo::draw_vscroll_skin(ScrollBar* bar, uint8_t) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &report_report_res, true);
}

int32_t RepoGoal::draw_vscroll_skin(ScrollBar* bar, uint8_t) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &report_goal_res, false);
}

int32_t RestPane::draw_vscroll_skin(ScrollBar* bar, uint8_t) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &restaurant_panel_res, true);
}
