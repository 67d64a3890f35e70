#pragma once
// One running stage of the credits roll: a framed panel that slides up to the middle of the
// screen, shows its picture or small 3D stage with two captions, darkens and slides out, while
// its scroller text and picture rise over the whole screen.
#include "item/ModelRes.h"

#include <cstdint>

class Actor;
class ActorArray;
class BmpRes;
class Scene;
class View3D;
struct StageInfo;

struct CreditStage {
    // How long phases 1 to 5 last, in ms; 0 waits for the start, 6 is the end.
    static constexpr uint32_t PHASE_TIME[7] = {0, 3000, 2500, 4000, 2500, 3000, 0};
    static constexpr uint32_t SCROLL_TIME = 15000;
    static constexpr int32_t PANEL_W = 407, PANEL_H = 412;

    const StageInfo* info = nullptr;
    uint8_t phase = 0;
    uint32_t start = 0, phase_start = 0;
    int16_t x = 0, y = 0; // the panel's corner
    uint8_t veil_alpha = 0, picture_alpha = 0;
    int16_t text_x = 0, text_y = 0;
    int16_t scroll_image_x = 0, scroll_image_y = 0;
    // Only a stage with a model has these.
    Scene* scene = nullptr;
    View3D* view = nullptr;
    ActorArray* actors = nullptr;
    Actor* actor = nullptr;
    // The actor's owner: the stage's own kind word, standing for the figure's shared model
    // record (the stage stays where it was made while its actor lives).
    UnitModelOwner owner;

    // Waiting for its start time after `now`; a stage with a model builds its 3D stage.
    void create(const StageInfo* stage_info, uint32_t now);
    void destroy();
    // One phase on when its time has passed.
    void advance(uint32_t now);
    // The panel, the veils and the scrollers at `now` on a screen of w x h pixels; `set`
    // gives the scroller picture's size.
    void layout(uint32_t now, int32_t w, int32_t h, const BmpRes* set);
    // Under the 3D views: the view area's picture, the scroller picture and text.
    void disp_under(BmpRes* set) const;
    // Over them: the veil, the darkening, the frame and the captions.
    void disp_over(BmpRes* set) const;
    // The 3D stage, while the panel rests.
    void render() const;
    bool shows_panel() const { return phase >= 1 && phase <= 5; }
    bool renders_view() const { return phase >= 2 && phase <= 4; }

private:
    void create_view();
};
