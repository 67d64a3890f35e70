#pragma once
// The report tab's pages over the test world: the tab made and its bitmap set loaded, a page
// opened on a selection and period as the report centre opens it, and the check whether a frame
// shows a text.
#include "ReportWorld.h"

#include <cstdint>
#include <functional>

class ReportPages : public ReportWorld {
protected:
    RepoRepo& r = report_report_panel;

    void SetUp() override {
        ReportWorld::SetUp();
        report_report_res.load("REPOREPO");
        ASSERT_EQ(r.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        r.close();
        r.destroy();
        for (int32_t i = 1; i <= RepoRepo::CHECK_BOX_COUNT; ++i)
            r.check_boxes[i].pressed = i <= 3 ? 1 : 0;
        r.page = RepoRepo::PAGE_RATING;
        r.period = r.other_period = 0;
        r.graph_period = 4;
        report_report_res.free();
        ReportWorld::TearDown();
    }

    // The tab opened on a page, a selection (the chain's or restaurant's number) and a period.
    void open_page(int16_t page, int16_t mode, int16_t index, int16_t period) {
        auto select = [&] {
            report_panel.select_mode = mode;
            (mode == ReportIn::SELECT_FRANCHISE ? report_panel.select_franchise : report_panel.select_firm) =
                index;
        };
        select();
        r.page = page;
        r.period = period;
        open_on(ReportIn::TAB_REPORT);
        select(); // opening may have repaired the selection
        r.update();
    }
    // One frame of the tab on a ground (the frame's light one by default).
    Capture draw_tab(uint32_t ground = 0xFFD8DCE8) {
        render([&](uint8_t layer) { r.disp(layer); }, ground);
        return capture(x0() + 60, y0() + 100, x0() + 610, y0() + 372);
    }

    // Whether a frame shows a text: the text drawn alone, the same way, onto a plain ground; its
    // strong ink must be ink in the frame, and where it left the ground untouched the frame
    // holds no ink. Edge pixels blend with either ground and are skipped, so a short figure on
    // a coloured stripe is checked as surely as a long one, and a different figure fails.
    void expect_ink(const Capture& frame, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    const std::function<void()>& draw_text, bool black) {
        render(
            [&](uint8_t layer) {
                if (layer == 4) draw_text();
            },
            black ? 0xFFFFFFFF : 0xFF000000);
        const Capture alone = capture(x1, y1, x2, y2);
        auto level = [&](uint32_t rgb) {
            const int32_t v =
                (int32_t((rgb >> 16) & 0xFF) + int32_t((rgb >> 8) & 0xFF) + int32_t(rgb & 0xFF)) / 3;
            return black ? 255 - v : v;
        };
        int32_t ink = 0, wrong = 0;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) {
                const int32_t a = level(alone.at(x, y)), f = level(frame.at(x, y));
                if (a > 230) ++ink, wrong += f < 160;
                if (a < 10) wrong += f > 200;
            }
        EXPECT_GT(ink, 4) << "the text lit no pixel";
        EXPECT_EQ(wrong, 0) << "pixels differ from the text drawn alone";
    }
};
