#include "render/ViewGlow.h"

#include "scene/View3D.h"
#include "shell/GameOption.h"

void ViewGlow::render(View3D* view, int32_t flag) {
    view->glow_draws = 0;
    if (game_option.shadow_detail >= 1 && game_option.shadow_detail <= 4)
        view->render_shadowed(flag);
    else
        view->render(flag);
}
