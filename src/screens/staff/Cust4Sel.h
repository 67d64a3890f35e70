#pragma once
// The dialogue's chef selector, global `customer_dialog_select_chef_panel`: a centred panel with
// the faces of the selected restaurant's chefs, six at a time under a scroll bar. Clicking a
// face makes that chef the dialogue box's chef at once; the panel stays until it is closed
// (close button, Esc, a script or the city view). Built with the dialogue box in Cust4Dlg.cpp.
#include "ui/Button.h"
#include "ui/HScrollBar.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class ScrollBar;

class Cust4Sel : public Widget {
public:
    static constexpr int16_t WIDTH = 464, HEIGHT = 256;
    static constexpr int32_t PAGE_FACES = 6;
    static constexpr int16_t FACE_STEP = 72; // from one face's left edge to the next
    static constexpr uint32_t TEXTURE_DELAY = 10000;

    ScreenTextureHold textures; // 0 "Cust4Sel", 1 "CFACE"
    BmpRes* bitmaps = nullptr;
    BmpRes* face_bitmaps = nullptr;
    Button close_button;
    HScrollBar face_bar;
    std::vector<std::unique_ptr<Button>> faces; // toggles; `user_word_1` the chef's unit
    uint32_t close_time = 0;

    Cust4Sel() = default;
    ~Cust4Sel() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    void build_faces();
    int32_t face_count() const { return int32_t(faces.size()); }
    // The chefs' units in the faces' order.
    std::vector<int16_t> face_units() const;
    // The unit of the face that is down, 0 none.
    int16_t down_face() const;
    // Face k (0..5) of the page's rectangle, inclusive.
    void face_rect(int32_t k, int32_t* fx1, int32_t* fy1, int32_t* fx2, int32_t* fy2) const;

    // The face bitmap's name of a chef, null when it has none.
    static const char* face_name_of(int32_t unit_recno);
    static int32_t draw_chef_face(Button* face, uint8_t layer);
    // The face bar's horizontal skin over "CUST4SEL"; draws in layer bit 1 only.
    static int32_t draw_hscroll_bar(ScrollBar* bar, uint8_t layer);

private:
    void free_faces();
    // The page's faces from the bar's position, 1-based and inclusive.
    int32_t page_first() const;
    int32_t page_last() const;
    // The page's faces moved onto their rectangles.
    void place_faces();
    // The first face of the page that was clicked; -1 none.
    int32_t detect_faces();
};

extern Cust4Sel customer_dialog_select_chef_panel;
