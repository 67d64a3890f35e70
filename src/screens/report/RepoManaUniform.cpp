// The uniform page of the management tab: for four kinds of staff the uniform the selected
// restaurant gives them, stepped through with two arrows and shown on a 3D figure playing an
// idle animation; two sex buttons per kind switch the figure (not the restaurant) between the
// uniform's male and female model.
#include "screens/report/RepoManaUniform.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/TutorialGate.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoManaKit.h"
#include "screens/report/ReportIn.h"
#include "tables/AnimationRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_CHEFIN.h"
#include "tables/UniformRes.h"
#include "tables/UnitConstants.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <new>
#include <vector>

using namespace repo_mana;

namespace {
// The figures' owner kind: the actors play on the real clock, as the game may be paused
// behind the report centre.
constexpr int32_t UNIFORM_OWNER = -1;
// Passed to get_action_anim_name for every figure, whichever of the four kinds of staff it shows.
constexpr int32_t UNIFORM_UNIT_KIND = 10;

// The previews repeat every 125 and are 95 wide, so the first covers 102 to 197 and the second
// starts at 227.
int32_t preview_left(int32_t k) {
    return x0() + 102 + 125 * k;
}

// Gives null unless a single restaurant is selected in the report centre, so each caller has to
// handle having no restaurant. The selected number is a position in the player's group.
Firm* uniform_page_firm() {
    if (report_panel.select_mode != ReportIn::SELECT_FIRM) return nullptr;
    Group* g = report_management_panel.player_group;
    return g ? g->get_firm(report_panel.select_firm) : nullptr;
}

Actor* add_uniform_actor(ActorArray& actors, ActorDef* model, WorldObject* owner, int32_t& slot) {
    // The slot is written even when no actor results; callers go by the returned pointer.
    slot = actors.add(model);
    Actor* actor = actors.get_actor(slot);
    if (!actor) return nullptr;
    // No view event handler: it would read the owner as a unit or a table record. The preview
    // keeps its models and animation in use itself (`UniformPreview::render`).
    actor->owner = owner;
    // Removes highlights and sets the diffuse colour to full white, so the figure shows without a
    // tint from its material.
    if (Plane* p = actor->plane; p && p->materials)
        for (int32_t i = 0; i < p->material_count; ++i) {
            p->materials[i].specular = 0;
            p->materials[i].diffuse = 0xFFFFFFFF;
            p->materials[i].power = 0;
        }
    return actor;
}
} // namespace

// ---- the preview

UniformPreview::UniformPreview(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t a_kind)
    : kind(int16_t(a_kind)), x1(ax1), y1(ay1), x2(ax2), y2(ay2) {
    // The owners are members of the preview because the actors keep pointers to them for as long
    // as the figure exists.
    body_owner.type = head_owner.type = UNIFORM_OWNER;
    scene.init();
    view = new (std::nothrow) View3D;
    // Without a view no actor array is tried, and either failure leaves a null pointer. That is
    // why render checks the view, and set_appearance and clear_scene check the actors.
    actors = view ? new (std::nothrow) ActorArray : nullptr;
    if (!view || !actors) {
        error_report.out_of_memory();
        return;
    }
    init_portrait_view(*view, scene, x1, y1, x2, y2, 107.0f, 0.0f);
    ViewCamera camera;
    camera.init();
    camera.target = {0.0f, 0.0f, 38.5f};
    camera.heading = 20.5f;
    camera.tilt = camera.roll = 0.0f;
    camera.distance = 107.0f;
    view->set_camera(&camera);
}

UniformPreview::~UniformPreview() {
    // The figure must leave the scene while the actor array still exists, so the scene is cleared
    // before the view and the actors are freed and is itself closed last.
    clear_scene();
    free_portrait_view(view, actors);
    scene.deinit();
}

void UniformPreview::prepare_scene() {
    // Repeated calls do nothing, so refresh_previews can call this every time without lighting the
    // scene twice.
    if (scene_ready) return;
    light_portrait_scene(scene);
    scene_ready = 1;
}

void UniformPreview::clear_scene() {
    if (!scene_ready) return;
    if (actors) remove_portrait_figure(scene, *actors, figure);
    // The chosen uniform and sex are kept, so the same choice can be shown again after the next
    // prepare_scene.
    body_model = head_model = 0;
    scene.reset(nullptr);
    scene_ready = 0;
}

void UniformPreview::render() {
    if (!view || !scene_ready || !view->can_render()) return;
    // What the views' handler does for their figures: the shown models and the playing
    // animation stay loaded while they are drawn.
    if (UnitBody* b = figure.body ? model_res.get_body(body_model) : nullptr) b->touch();
    if (UnitHead* h = figure.head ? model_res.get_head(head_model) : nullptr) h->touch();
    if (figure.body && figure.body->anim_set) animation_res.touch_actor_anim(figure.body);
    view->render(1);
}

UnitAppearance UniformPreview::make_appearance(int32_t new_uniform, int32_t new_sex) {
    // Arguments of 0 mean "keep the present one". A missing body or head counts as a change, so a
    // figure that is not there is chosen anew even when the arguments bring nothing new.
    bool uniform_changed = !figure.body, sex_changed = !figure.head;
    if (new_uniform && new_uniform != uniform) {
        uniform = int16_t(new_uniform);
        uniform_changed = true;
    }
    if (new_sex && new_sex != sex) {
        sex = uint8_t(new_sex);
        sex_changed = true;
    }
    // Sex 2 gets variant 4 or 5, otherwise it is 1 or 2. The variant is drawn again only with a
    // change of sex or a missing head, so stepping through uniforms keeps the movement.
    if (sex_changed) idle_variant = int16_t((sex == 2 ? 4 : 1) + misc.random(2));
    UnitAppearance look;
    look.clear();
    int32_t body = body_model;
    if (uniform_changed || sex_changed) {
        const UniformInfo* info = uniform ? uniform_res.get(uniform) : nullptr;
        body = info ? info->get_model_by_sex(sex) : 0;
    }
    const UnitBody* body_rec = model_res.get_body(body);
    // The uniform has no model for this sex. The cleared look has body 0, which callers can test;
    // the new uniform and sex have already been taken over.
    if (!body_rec) return look;
    int32_t head = head_model;
    // A change of uniform alone keeps the present head, so the figure does not get another face at
    // each step.
    if (sex_changed || !model_res.get_head(head)) {
        std::vector<int32_t> fitting;
        for (int32_t n = 1; n <= model_res.head_count(); ++n) {
            const UnitHead* h = model_res.get_head(n);
            // A head fits when its class and unit type equal the body's. If none fits, head 0 is
            // returned and the body is shown without one.
            if (h->model_class == body_rec->model_class && h->unit_type == body_rec->unit_type)
                fitting.push_back(n);
        }
        head = fitting.empty() ? 0 : fitting[size_t(misc.random(int32_t(fitting.size())))];
    }
    look.body = int16_t(body);
    look.head = int16_t(head);
    return look;
}

void UniformPreview::set_appearance(const UnitAppearance& look) {
    if (!actors) return;
    const bool had_body = figure.body != nullptr;
    // Has to be read before the old figure is removed, as its actor is gone afterwards.
    const uint32_t noted = had_body ? figure.body->anim_start : 0; // keeps the figure's phase
    remove_portrait_figure(scene, *actors, figure);
    body_model = head_model = 0;
    UnitBody* body_rec = model_res.get_body(look.body);
    ActorDef* body_def = body_rec ? body_rec->get_model() : nullptr;
    if (!body_def) return; // a missing body record or model shows no figure
    figure.body = add_uniform_actor(*actors, body_def, &body_owner, figure.body_slot);
    if (!figure.body) return;
    // Recorded only once the actor exists, because render uses this number to keep the shown model
    // loaded.
    body_model = look.body;
    Actor* body = figure.body;
    // An actor that brings no animation set of its own takes the one of its model class, if there
    // is one.
    if (!body->anim_set) {
        const ModelClass* c = model_res.get_class(body_rec->model_class);
        if (c && c->anim_set) body->anim_set = animation_res(c->anim_set);
    }
    if (body->anim_set) {
        const char* name = get_action_anim_name(idle_variant, UNIFORM_UNIT_KIND, body);
        uint32_t start = noted;
        // Only a figure that replaces none gets a random start, so that the previews need not move
        // in step. A clip of length 40 starts between 0 and 39; a clip that is not found has
        // length 0 and starts at 0.
        if (!had_body) {
            int16_t subset = 0;
            const int32_t index = body->anim_set->find_animation(name, int8_t(UNIFORM_OWNER), body, subset);
            const int32_t length =
                index > 0 ? int32_t(body->anim_set->get_animation(index, subset).length()) : 0;
            // A clip shorter than one frame starts at its first frame.
            start = length >= 1 ? uint32_t(misc.random(length)) : 0;
        }
        body->set_animation(body->anim_set, name, start, 1, 0, 0);
    }
    scene.add_actor(body);
    body->visible = 1;

    UnitHead* head_rec = model_res.get_head(look.head);
    ActorDef* head_def = head_rec ? head_rec->get_model() : nullptr;
    // From here on a missing head leaves the body already in the scene, shown on its own.
    if (!head_def) return;
    figure.head = add_uniform_actor(*actors, head_def, &head_owner, figure.head_slot);
    if (!figure.head) return;
    head_model = look.head;
    scene.add_actor(figure.head);
    figure.head->visible = 1;
    // Needs both actors, so it comes last.
    attach_portrait_head(body, figure.head, unit_constants.head_bone);
}

// ---- the page

void RepoMana::prepare_previews() {
    for (UniformPreview* p : previews)
        if (p) p->prepare_scene();
}

void RepoMana::clear_previews() {
    for (UniformPreview* p : previews)
        if (p) p->clear_scene();
}

void RepoMana::render_previews() {
    // The previews are drawn only while the panel is visible, the tutorial gate is open and the
    // uniform page is shown.
    if (!visible || tutorial_gate_closed() || page != PAGE_UNIFORM) return;
    for (UniformPreview* p : previews)
        if (p) p->render();
}

void RepoMana::update_uniform_arrows(int32_t slot, int32_t cuisine_class) {
    std::vector<int16_t> list;
    uniform_res.collect(list, UNIFORM_KINDS[slot], cuisine_class);
    // With a single uniform there is nothing to step to, so both arrows are switched off. The list
    // depends on the restaurant's cuisine class as well as on the kind of staff.
    const uint8_t on = list.size() > 1 ? 1 : 0;
    uniform_next[slot].head.enabled = uniform_prev[slot].head.enabled = on;
}

void RepoMana::update_sex_buttons(int32_t slot, int32_t uniform) {
    const UniformInfo* info = uniform ? uniform_res.get(uniform) : nullptr;
    // The pair works only when the uniform has a model for both sexes. Slot 1, for example, owns
    // buttons 2 and 3.
    const uint8_t on = info && info->get_model_by_sex(1) && info->get_model_by_sex(2) ? 1 : 0;
    sex_buttons[2 * slot].head.enabled = sex_buttons[2 * slot + 1].head.enabled = on;
}

// Brings the page in line with the selected restaurant. With no restaurant selected it changes
// nothing.
void RepoMana::refresh_previews() {
    Firm* firm = uniform_page_firm();
    if (!firm) return;
    prepare_previews();
    for (int32_t k = 0; k < 4; ++k) {
        UniformPreview* p = previews[k];
        if (!p) continue;
        const int32_t u = firm->get_uniform(UNIFORM_KINDS[k]);
        // A figure already wearing the restaurant's uniform is left alone, so repeated calls do
        // not restart it or change its face.
        if (!(p->body() && p->uniform == u)) {
            UnitAppearance look = p->make_appearance(u, 0);
            // The uniform may exist for one sex only, so the other is tried before giving up. The
            // buttons below are set from the preview's sex, since this step may have changed it.
            if (!look.body) {
                look = p->make_appearance(u, p->sex == 1 ? 2 : 1);
            }
            p->set_appearance(look);
            sex_buttons[2 * k].pressed = p->sex == 1 ? 1 : 0;
            sex_buttons[2 * k + 1].pressed = p->sex == 2 ? 1 : 0;
            update_sex_buttons(k, u);
        }
        // Done even when the figure stays, because the choice of uniforms can differ between
        // restaurants that wear the same one.
        update_uniform_arrows(k, firm->cuisine_class);
    }
}

int32_t RepoMana::disp_uniform_page() {
    const int32_t Y = y0();
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t L = preview_left(k), R = L + 95;
        view_2d.draw_panel(L - 2, Y + 122 - 2, R + 2, Y + 317 + 2, "pvR_bk", &report_management_res, WHITE, 0, 0,
                           0, 0.0f);
    }
    // The bar lies under both arrows and the uniform's name, so it is drawn before them.
    for (int32_t k = 0; k < 4; ++k)
        view_2d.draw_panel(uniform_prev[k].x1, uniform_prev[k].y1, uniform_next[k].x2 - 3, uniform_next[k].y2, "bar_w",
                           &report_management_res, WHITE, 0, 0, 0, 0.0f);
    for (int32_t k = 0; k < 4; ++k) {
        uniform_next[k].disp(7);
        uniform_prev[k].disp(7);
    }
    for (Button& b : sex_buttons)
        b.disp(7);
    return 1;
}

int32_t RepoMana::disp_uniform_texts() {
    const int32_t X = x0(), Y = y0();
    font_verdana_12_bold.put(at(X + 72), at(Y + 74), t_basic.report_196(), BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    const char* names[4] = {t_chefin.chefin_68(), t_chefin.chefin_65(), t_chefin.chefin_66(), t_chefin.chefin_67()};
    const int32_t line_h = font_verdana_10_bold.line_height;
    for (int32_t k = 0; k < 4; ++k)
        font_verdana_10_bold.put_centre(uniform_prev[k].x1, at(Y + 328), uniform_next[k].x2, at(Y + 328 + line_h),
                                        names[k], BLACK, 0, 1, 2, 0, 1.0f, 1.0f); // light face: black
    // The uniform the kind wears, centred on the bar between its arrows (narrowed to fit when
    // the name is wider than the bar), so that the arrows visibly step through named uniforms.
    if (const Firm* firm = uniform_page_firm())
        for (int32_t k = 0; k < 4; ++k) {
            const UniformInfo* info = uniform_res.get(firm->get_uniform(UNIFORM_KINDS[k]));
            if (!info || !info->name[0]) continue;
            const int32_t left = uniform_prev[k].x2 + 2, right = uniform_next[k].x1 - 2;
            const int32_t full = font_verdana_10.text_width(info->name, -1, 0, 0, 1.0f);
            // A name wider than the bar is narrowed, but not below 0.7: on a bar of 70, a name of
            // 80 gets 0.875, while one of 140 would need 0.5 and gets 0.7.
            const float sx = full > right - left ? std::max(0.7f, float(right - left) / float(full)) : 1.0f;
            // Measured again at the final scale for centring. If the name is still too wide, the
            // max below keeps it from starting left of the bar.
            const int32_t w = font_verdana_10.text_width(info->name, -1, 0, 0, sx);
            font_verdana_10.put(at(std::max(left, (left + right - w) / 2)), at(uniform_prev[k].y1 + 2), info->name,
                                WHITE, at(right), 0, 1, 2, 0, sx, 1.0f);
        }
    for (int32_t b = 0; b < 8; ++b) {
        const Button& s = sex_buttons[b];
        // The label goes with its button: a uniform with one model shows neither.
        if (!s.head.enabled) continue;
        font_verdana_10_bold.put(s.x2, s.y1, b % 2 ? t_basic.report_198() : t_basic.report_197(), BLACK, -1, 0, 1,
                                 2, 0, 1.0f, 1.0f);
    }
    return 1;
}

int32_t RepoMana::detect_uniform_page() {
    if (page != PAGE_UNIFORM) return 0;
    int32_t slot = -1, direction = 0, sex = 0;
    // The arrows are asked before the sex buttons, and the first button that reacts ends both
    // searches.
    for (int32_t k = 0; k < 4 && slot < 0; ++k) {
        if (uniform_next[k].detect())
            slot = k, direction = 1;
        else if (uniform_prev[k].detect())
            slot = k, direction = -1;
    }
    for (int32_t b = 0; b < 8 && slot < 0; ++b)
        if (sex_buttons[b].detect()) {
            // Even buttons stand for sex 1 and odd ones for sex 2: button 5 gives slot 2 and sex
            // 2, and 5 ^ 1 = 4 is its partner, which is released.
            slot = b / 2;
            sex = b % 2 + 1;
            sex_buttons[b].pressed = 1;
            sex_buttons[b ^ 1].pressed = 0;
        }
    if (slot < 0) return 0;
    Firm* firm = uniform_page_firm();
    // The click still counts as taken although there is no restaurant to change.
    if (!firm) return 1;
    const int32_t kind = UNIFORM_KINDS[slot];
    const int32_t u = firm->get_uniform(kind);
    if (u == 0) return 1;
    UniformPreview* preview = previews[slot];
    if (direction) {
        std::vector<int16_t> list;
        uniform_res.collect(list, kind, firm->cuisine_class);
        if (list.empty()) return 1; // nothing to pick from: the restaurant keeps its uniform
        const int32_t n = int32_t(list.size());
        int32_t taken = 0;
        for (int32_t i = n - 1; i >= 0 && !taken; --i) {
            if (list[size_t(i)] != u) continue;
            // Adding n wraps the step at both ends: of three uniforms, one back from index 0 is (0
            // - 1 + 3) % 3 = 2, and one on from index 2 is 0.
            const int32_t candidate = list[size_t((i + direction + n) % n)];
            const UniformInfo* info = uniform_res.get(candidate);
            // The neighbour is accepted only if its record exists and belongs to this kind of
            // staff.
            if (info && info->unit_kind == kind) taken = candidate;
            break;
        }
        // Reached when the present uniform is not in the list for this cuisine class or its
        // neighbour was refused; any entry of the list then serves as a new start.
        if (!taken) taken = list[size_t(misc.random(n))];
        // A list of one can lead back to the present uniform, and the restaurant is then not asked
        // to change.
        if (taken != u) firm->change_uniform(kind, taken);
        if (preview) preview->set_appearance(preview->make_appearance(taken, 0));
    } else if (preview) {
        // Uniform 0 keeps the one shown, so only the figure's sex, head and movement change.
        preview->set_appearance(preview->make_appearance(0, sex));
    }
    return 1;
}
