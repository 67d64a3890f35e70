#include "view/BaseView.h"

#include "scene/ActorArray.h"

Actor* BaseView::get_actor(int32_t slot) {
    return base_view_actors ? base_view_actors->get_actor(slot) : nullptr;
}
