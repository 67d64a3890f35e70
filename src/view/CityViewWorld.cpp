// The city's world tick and the frame of the city view: the 3D city first, then every
// interface layer in its fixed order.
#include "view/CityView.h"

#include "audio/SoundMan.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/FirmArray.h"
#include "game/Help.h"
#include "game/MessageQueue.h"
#include "render/AuxRenderView.h"
#include "render/HdrEffect.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/DemoScreen.h"
#include "shell/GameOption.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "ui/View2D.h"

void city_view_draw_previews(bool late);

namespace {
constexpr uint8_t LAYERS[] = {1, 2, 4};

// Layers are the outer loop, so every panel of the pass draws layer 1 before any panel draws layer
// 2.
void draw_layers(char pass) {
    for (uint8_t layer : LAYERS)
        for (const CityViewPanelDraw& panel : CityView::draw_pass(pass))
            panel.disp(layer);
}

// When the 2D view cannot render, its contents are cleared instead, so they do not pile up for a
// later flush.
void flush_2d() {
    if (view_2d.can_render())
        view_2d.render();
    else
        view_2d.clear();
}
} // namespace

void CityView::process_world() {
    City* city = get_city();
    // The scene is set before anything is processed, as the particles further down are given this
    // view. Without a city the view gets a null scene.
    if (view3d) view3d->set_scene(city ? city->get_scene() : nullptr);
    visitor_array.process();
    city_array.process();
    firm_array.process();
    walker_array.process();
    street_light_array.process();
    traffic_light_array.process();
    message_queue.process();
    particle_emitter_manager.process(view3d);
    // Every city's roads and signals run, shown or not.
    for (int32_t i = city_array.size(); i >= 1; --i) {
        // Cities are numbered from 1, and an empty place in the array is skipped.
        City* c = city_array.get_city(i);
        if (!c) continue;
        if (c->road_array) c->road_array->process();
        if (c->intersections) c->intersections->process();
    }
}

// Brings geometry up to date before drawing. The builders are called on each prepared frame and
// must themselves return early when nothing is left to do, as build_storey_geometry does.
void CityView::prepare_frame() {
    City* city = get_city();
    if (city) check_terrain(city);
    if (get_place()) build_place_floor();
    if (get_open_floor()) build_floor_sectors();
    pre_render();
    if (city) {
        check_old_terrain(city);
        draw_city_extras(city);
    }
    update_city_overlay(city);
    if (get_selected_firm()) {
        build_firm_floors();
        build_storey_geometry();
    }
    if (view3d) light_sys.update_sky(view3d);
}

void CityView::render() {
    if (!view3d) return;
    // The view's batch flag decides who prepares the frame: render does it when the flag is set,
    // render_ordered when it is not. As long as the flag holds between the two calls, the work is
    // done once per frame.
    if (view3d->batch) prepare_frame();
    if (view3d->can_render()) view3d->pre_render();
}

void CityView::render_ordered() {
    if (view3d && !view3d->batch) prepare_frame();
    if (view3d && view3d->can_render()) {
        if (game_option.hdr_enabled && sys3d.hdr_supported) {
            hdr_effect.bright_threshold = game_option.hdr_value_a;
            hdr_effect.exposure = game_option.hdr_exposure;
            hdr_effect.gaussian_scalar = game_option.hdr_value_c;
            hdr_effect.set_bloom(game_option.hdr_mode);
            hdr_effect.render(view3d, false);
        } else {
            view3d->render_frame(1);
        }
    } else if (view3d && sys3d.device) {
        // No city to show: the empty sky of the view's clear colour.
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL,
                            view3d->clear_colour.get_raw(), 1.0f, 0);
    }
    // Runs after the 3D frame is drawn, whether or not the view could render.
    if (Scene* scene = get_scene()) {
        scene->end_occluders();
        scene->delete_overlay_plane();
    }
    if (aux_view_enabled) {
        // Created at first use and then kept for later frames.
        if (!aux_view) {
            aux_view = new AuxRenderView;
            aux_view->init(view3d);
        }
        aux_view->update();
    }
    render_hook();
    draw_layers('A');
    if (demo_screen.is_open) demo_screen.disp(0);
    if (wants_rating_overlay()) draw_rating_overlay(7);
    if (can_show_instruction_line()) draw_instruction_line(7);
    // Flushing here puts pass A and the lines above it on screen before the previews, so the early
    // previews come after them and pass B after those.
    flush_2d();
    city_view_draw_previews(false);
    draw_layers('B');
    flush_2d();
    city_view_draw_previews(true);
    draw_layers('C');
    draw_layers('D');
    // Help is drawn after all four passes, so it lies on top of every panel, and the last flush
    // sends it out with passes C and D.
    for (uint8_t layer : LAYERS)
        help.disp(layer);
    flush_2d();
    sound_man.update_sound_cityview();
}
