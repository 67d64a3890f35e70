#pragma once
// What the interior view asks of the place it shows: its scene, its script file text, its
// script step, its emptying and its reload flag. A place that keeps no scene or script of its
// own answers as an empty one.
#include "interior/Place.h"

class Scene;

namespace place_access {

template <class P> Scene* scene_of(P* place) {
    if constexpr (requires { place->scene; })
        return place->scene;
    else
        return nullptr;
}

template <class P> const char* script_of(const P* place) {
    if constexpr (requires { place->script_name[0]; })
        return place->script_name;
    else
        return "";
}

template <class P> void run_script(P* place) {
    if constexpr (requires { place->process_script(); }) place->process_script();
}

template <class P> void clear(P* place) {
    if constexpr (requires { place->clear(); })
        place->clear();
    else
        place->empty();
}

template <class P> bool reloads_script(const P* place) {
    if constexpr (requires { place->script_reload; })
        return place->script_reload == 1;
    else
        return false;
}

} // namespace place_access
