#pragma once
// The lists tab over the chooser world: the panel created on the sample "REPOLIST" set, opened as
// the report centre opens it, drawn with the frame and clicked through it; a settable clock for
// the buttons' holds, the colours of the set's stars and table lines.
#include "ChooserWorld.h"

#include <cstdint>

constexpr uint32_t LT_STAR = 0xF0D020, LT_STAR_HALF = 0xA08010, LT_LINE_DARK = 0x304870,
                   LT_LINE_LIGHT = 0x4A6A98;

inline uint32_t list_test_now = 0;
inline uint32_t list_test_clock() {
    return list_test_now;
}

class ListTabWorld : public ChooserWorld {
protected:
    RepoList& l = report_list_panel;
    uint32_t (*saved_clock)() = Button::clock;

    void SetUp() override {
        ChooserWorld::SetUp();
        if (HasFatalFailure()) return;
        report_list_res.load("REPOLIST");
        ASSERT_EQ(l.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        l.close();
        l.destroy();
        l.list_kind = RepoList::LIST_RESTAURANTS;
        Button::clock = saved_clock;
        scripted::reset();
        scripted::move(0, 0);
        report_list_res.free();
        ChooserWorld::TearDown();
    }
    // The tab opened as the report centre opens it (directly: the report centre sends the
    // first chapters to the goal tab).
    void open_list() {
        report_panel.current_tab = ReportIn::TAB_LIST;
        report_panel.open();
        report_panel.visible = 1;
        l.open();
        l.show();
        l.update();
    }
    void draw() { draw_tab(l); }
    int32_t ask_tab() { return ask_tab_and_frame(l); }
    void click_at(int32_t x, int32_t y) { click_tab_at(l, x, y); }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
};
