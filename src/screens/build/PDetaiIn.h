#pragma once
// The performer detail, global `perf_detail_panel`: the window a double click on a stage opens.
// It shows the stage with the props of the group that plays on it turning in a small 3D
// picture, the stage's name and price and, while a group is hired for it, the group's kind,
// name, pay and stars and its daily show: the start and the length, each changed by an hour.
// Its performer button leads to the performer list.
#include "screens/build/DetailPreview.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>

class BmpRes;
class ItemStage;
class PerformGroup;

class PDetaiIn : public Widget {
public:
    static constexpr int32_t X1 = 8, Y1 = 32, WIDTH = 240;
    static constexpr int32_t HEIGHT_WITH_GROUP = 472, HEIGHT_ALONE = 336;
    static constexpr float HOUR = 60.0f;
    enum Step : int32_t { STEP_LATER, STEP_EARLIER, STEP_LONGER, STEP_SHORTER };

    ScreenTextureHold panel_texture; // slot 0: "PERFIN"
    BmpRes* bitmap_set = nullptr;
    Button confirm_button, close_button;
    int16_t details_height = 100;
    Button later_button, earlier_button, longer_button, shorter_button, performer_button;
    DetailPreview preview;
    int16_t stage_recno = 0;

    // What the tutorial steps read: the show booked for the group on the stage (minutes of
    // the day), the controls by help key ("PDPerfor", "PDStaLat", "PDStaEar", "PDLonger",
    // "PDShorte") as last drawn, and the window's rectangle.
    float booked_start = 0;
    float booked_end = 0;
    HelpKeyRects buttons;
    ScreenRect window = {0, 0, -1, -1};

    PDetaiIn() = default;
    ~PDetaiIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t arg) override;
    int32_t disp(uint8_t layer) override;

    // Shows the stage; a recno that names no stage opens nothing.
    void open(int32_t stage);
    void close();
    void update();
    void render_preview();

    ItemStage* get_stage() const;
    PerformGroup* get_group() const;
    void update_layout();
    // One schedule step for the group on the stage; false without a group.
    bool step_schedule(Step step);
    // "09:00" for a start of 540 minutes; "2 hours" for 150 minutes.
    static std::string start_text(float minutes);
    static std::string length_text(float minutes);
    void build_preview();
    void free_preview();

    static int32_t draw_performer_button(Button* button, uint8_t layer);

private:
    void note_booking();
    void draw_details(uint8_t layer);
};

extern PDetaiIn perf_detail_panel;
