#pragma once
// The credits roll, global `credits_screen`: the stages of RESOURCE\CREDITS.RES rolled over a
// black screen, the city view's camera turned away and the bars and the cursor hidden. It ends
// when every stage is done or on Escape, and shows the title menu again.
#include "screens/front/CreditStage.h"
#include "screens/front/StageInfo.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;
struct ViewCamera;

class Credits : public Widget {
public:
    static constexpr const char* SCRIPT = "RESOURCE\\CREDITS.RES";
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms after its last use

    BmpRes* bitmaps = nullptr;    // set CREDITS0
    ScreenTextureHold texture;    // "Credits0"
    uint32_t texture_last_use = 0; // frame-clock ms; 0 while not held
    std::vector<StageInfo> stage_infos;
    std::vector<CreditStage> stages; // in reverse script order, only while it runs
    ViewCamera* saved_camera = nullptr;
    int32_t input_frame = -1; // the frame whose input the roll last answered

    Credits() = default;
    ~Credits() override;

    int32_t init() override;
    int32_t deinit() override;
    // Escape ends the roll (handled); anything else is not handled.
    int32_t detect(uint8_t already_handled) override;
    // The black screen and what lies under the stages' 3D views.
    int32_t disp(uint8_t layer) override;
    // What lies over the 3D views, and the faders at the top and bottom edges.
    void disp_late(uint8_t layer);
    // The stages' 3D views, between the screen passes.
    void render_preview();
    // Its per-tick step: advances and lays out the stages, closes when all are done.
    void update();
    // Shown: the visible flag alone, created or not (the shell asks before the screens exist).
    bool is_visible() const { return visible != 0; }
    void open();
    void close();

private:
    // The set's texture, held while something draws from it.
    void use_texture();
    // find_anim on every stage's animation, from the last stage to the first.
    template <class F> void for_each_stage_anim(F f);
};

extern Credits credits_screen;
