#include "view/CityView.h"

#include "core/CallLog.h"
#include "scene/View3D.h"
#include "screens/front/MainMenu.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "ui/View2D.h"

void CityView::refresh(int32_t) {}

namespace {
constexpr uint32_t CLEAR_COLOUR = 0xFF000000;
} // namespace

// The screens are asked in their fixed order; the first that takes the input ends the chain,
// and while the title menu is shown no later screen is asked.
void CityView::process() {
    if (main_menu.is_visible()) {
        main_menu.detect_if_active(0);
        return;
    }
}

void CityView::process_world() {
    call_log.add("CityView::process_world()");
}

// The city (over the clear colour while there is none), then the screens in the three layer
// passes, the title menu first, under every other screen.
void CityView::render_ordered() {
    if (view3d && view3d->can_render())
        view3d->render_frame(1);
    else if (sys3d.device)
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL,
                            CLEAR_COLOUR, 1.0f, 0);
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
        main_menu.disp_if_visible(layer);
    if (view_2d.can_render())
        view_2d.render();
    else
        view_2d.clear();
}

void CityView::render() {}

void CityView::pre_render() {
    call_log.add("CityView::pre_render()");
}

void CityView::activate() {
    call_log.add("CityView::activate()");
}

void CityView::deactivate(int32_t flag_1, int32_t flag_2) {
    call_log.add("CityView::deactivate(%d, %d)", flag_1, flag_2);
}

void CityView::close_panels(int32_t flag_1, int32_t flag_2, int32_t flag_3) {
    call_log.add("CityView::close_panels(%d, %d, %d)", flag_1, flag_2, flag_3);
}

void CityView::save_state_for_place() {
    call_log.add("CityView::save_state_for_place()");
}

int32_t CityView::restore_state_from_place() {
    call_log.add("CityView::restore_state_from_place()");
    return restore_result;
}
