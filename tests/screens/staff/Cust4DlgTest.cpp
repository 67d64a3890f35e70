// The script dialogue box and its chef selector over the sample world: typing by the frame clock,
// acknowledgement by click and Space, choices, the layout's growth, the preselected chef, the
// selector's faces and clicks, the textures' release, and both screens in pixels at 1024 x 768.
#include "../SampleFigures.h"
#include "../SampleWorld.h"
#include "core/Misc.h"
#include "item/ModelRes.h"
#include "platform/ScanCodes.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint32_t CUST4_TEST_CYAN = 0x00FFFF, CREAM = 0xF4ECD8, BAR = 0xF8E08C, SELECT = 0xF0C030;
const char* const FORTY = "Forty letters typed out in a second. Yes"; // 40 characters
} // namespace

class Cust4DlgWorld : public SampleWorld {
protected:
    static constexpr int16_t SAM = 1, NORAH = 2, ADA = 7, GUEST = 8;
    uint32_t input_time = 300000;

    void SetUp() override {
        SampleWorld::SetUp();
        for (BmpRes* set : {&customer_dialog_res, &customer_select_chef_res, &chef_face_res})
            set->free();
        customer_dialog_res.load("CUST4DLG");
        customer_select_chef_res.load("CUST4SEL");
        chef_face_res.load("CFACE");
        auto* v = new Visitor;
        v->id = 1;
        std::strcpy(v->name, "Ada Lane");
        visitor_array.entries.assign(1, v);
        customer(ADA)->visitor_id = 1;
        box().create(0, 0, 1024, 768, 0, 1, 0);
        sel().create(0, 0, 1024, 768, 0, 1, 0);
        sys.elapsed_ms = 0;
    }
    void TearDown() override {
        sel().destroy();
        box().destroy();
        input_device.mouse_x = input_device.mouse_y = -100; // no hover left for the next test
        visitor_array.free_all();
        for (BmpRes* set : {&customer_dialog_res, &customer_select_chef_res, &chef_face_res})
            set->free();
        restore_screen();
        sys.elapsed_ms = 0;
        SampleWorld::TearDown();
    }
    static Cust4Dlg& box() { return customer_dialog_panel; }
    static Cust4Sel& sel() { return customer_dialog_select_chef_panel; }
    UnitCustomer* customer(int32_t recno) { return unit_array.get_unit(recno)->as_customer(); }
    static UnitChef* chef(int32_t recno) { return unit_array.get_unit(recno)->as_chef(); }

    // One frame of both screens drawn, `ms` after the last.
    void frame(uint32_t ms = 0) {
        sys.elapsed_ms = ms;
        sys.frame_time_ms += ms;
        render([](uint8_t layer) {
            box().disp_if_visible(layer);
            sel().disp_if_visible(layer);
        });
    }
    // A left press there, then its release, each answered by the screen on top.
    int32_t click_at(int32_t x, int32_t y) {
        input_time += 1000;
        Widget& top = sel().is_visible() ? static_cast<Widget&>(sel()) : static_cast<Widget&>(box());
        scripted::mouse(EVENT_LEFT_PRESS, x, y, input_time);
        int32_t used = top.detect(0);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y, input_time + 50);
        used |= top.detect(0);
        return used;
    }
    // A press alone, the box asked once.
    int32_t press_box(int32_t x, int32_t y) {
        input_time += 1000;
        scripted::mouse(EVENT_LEFT_PRESS, x, y, input_time);
        return box().detect(0);
    }
    static int32_t idle_box() {
        scripted::idle();
        return box().detect(0);
    }
    // Frames of 100 ms until the line stands typed out; the frames it took.
    int32_t type_out(const DialogEntry& line) {
        int32_t frames = 0;
        while (!line.finished && frames < 100) {
            frame(100);
            ++frames;
        }
        return frames;
    }
    static int32_t count_near(const Capture& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                              int32_t tolerance = 24) {
        int32_t n = 0;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x)
                n += near(c.at(x, y), colour, tolerance) ? 1 : 0;
        return n;
    }
    // Adds chefs until the restaurant has `n`, each with a whole-body model of the sample.
    void chefs_with_faces(int32_t n) {
        const char* const models[] = {"CHEF-003", "NORAH", "CHEF-004", "CHEF-006", "CHEF-007", "CHEF-003", "CHEF-004"};
        int32_t have = 0;
        for (int32_t i = 0; i < int32_t(units.size()); ++i)
            if (units[size_t(i)]->as_chef()) ++have;
        for (; have < n; ++have)
            add_member({"Extra Chef", CHEF, 0, 50});
        int32_t k = 0;
        for (auto& u : units)
            if (u->as_chef()) u->appearance.unique_model = int16_t(model_res.find(models[k++ % 7], 0));
    }
};

// A 40-character line types in one second of frames; a click while it types reveals the rest,
// a second acknowledges it, `clicked` and `is_done` only in that frame.
TEST_F(Cust4DlgWorld, ALineTypesInASecondAndTwoClicksAcknowledgeIt) {
    box().open();
    ASSERT_EQ(std::strlen(FORTY), 40u);
    box().add_line(Cust4Dlg::CUSTOMER, ADA, FORTY);
    const DialogEntry& line = *box().customer_line;
    EXPECT_STREQ(line.speaker.text, "Ada Lane");
    EXPECT_EQ(type_out(line), 10) << "40 characters at 40 a second";
    EXPECT_EQ(box().state, Cust4Dlg::CUSTOMER_WAITS) << "typed out without choices: it waits";

    box().add_line(Cust4Dlg::CUSTOMER, ADA, FORTY);
    frame(100);
    EXPECT_EQ(int32_t(box().customer_line->shown), 4);
    EXPECT_EQ(press_box(100, 100), 1);
    EXPECT_EQ(box().state, Cust4Dlg::CUSTOMER_WAITS) << "the first click reveals";
    EXPECT_FALSE(box().is_done());
    frame(1);
    EXPECT_EQ(box().customer_line->finished, 1);
    EXPECT_EQ(press_box(100, 100), 1);
    EXPECT_EQ(box().clicked, 1);
    EXPECT_TRUE(box().is_done());
    EXPECT_EQ(box().state, Cust4Dlg::CHEF_TYPES);
    EXPECT_EQ(idle_box(), 0);
    EXPECT_EQ(box().clicked, 0);
    EXPECT_FALSE(box().is_done()) << "only in the click's frame";
}

// Space held down counts once; with the selector open nothing reaches the box.
TEST_F(Cust4DlgWorld, SpaceCountsOnceAndTheOpenSelectorTakesTheInput) {
    box().open();
    box().add_line(Cust4Dlg::CHEF, SAM, "Coming right up.");
    type_out(*box().chef_line);
    scripted::key_down(KEY_SPACE);
    EXPECT_EQ(box().detect(0), 1);
    EXPECT_TRUE(box().is_done());
    EXPECT_EQ(box().state, Cust4Dlg::CHEF_CLICKED);
    EXPECT_EQ(idle_box(), 0) << "still held: no second acknowledgement";
    EXPECT_FALSE(box().is_done());
    scripted::key_up(KEY_SPACE);

    sel().open();
    frame();
    scripted::key_down(KEY_SPACE);
    EXPECT_EQ(box().detect(0), 0);
    scripted::key_up(KEY_SPACE);
    EXPECT_EQ(press_box(100, 700), 0);
    EXPECT_EQ(box().clicked, 0);
}

// Disabled choices take no room and cannot be picked, but count in the chosen number; each side
// answers for its own line.
TEST_F(Cust4DlgWorld, ChoicesStackWithoutTheDisabledOneAndCountIt) {
    box().open();
    box().add_line(Cust4Dlg::CHEF, SAM, "More?");
    EXPECT_EQ(box().add_choice("Yes", 1, Cust4Dlg::CHEF), 1);
    EXPECT_EQ(box().add_choice("Later", 0, Cust4Dlg::CHEF), 2);
    EXPECT_EQ(box().add_choice("No", 1, Cust4Dlg::CHEF), 3);
    const DialogEntry& q = *box().chef_line;
    EXPECT_EQ(int32_t(q.shown), 5) << "a question with choices shows at once";
    const DialogEntry &yes = *q.get_choice(1), &no = *q.get_choice(3);
    EXPECT_EQ(yes.y, q.y + q.height + 4);
    EXPECT_EQ(no.y, yes.y + yes.height + 4) << "the disabled choice takes no room";
    EXPECT_EQ(yes.x, q.x + 15);
    EXPECT_EQ(yes.width, q.width - 15);
    frame(1);
    EXPECT_FALSE(box().has_choice(Cust4Dlg::CHEF));
    EXPECT_FALSE(box().has_choice(Cust4Dlg::CUSTOMER)) << "no customer line";
    EXPECT_EQ(box().get_choice(Cust4Dlg::CUSTOMER), 0);
    EXPECT_EQ(press_box(no.x + 3, no.y + 2), 1);
    EXPECT_TRUE(box().has_choice(Cust4Dlg::CHEF));
    EXPECT_EQ(box().get_choice(Cust4Dlg::CHEF), 3);
    // A line without choices is answered by its acknowledging click.
    box().add_line(Cust4Dlg::CUSTOMER, ADA, "Thanks.");
    type_out(*box().customer_line);
    EXPECT_EQ(press_box(100, 100), 1);
    EXPECT_TRUE(box().has_choice(Cust4Dlg::CUSTOMER));
    EXPECT_EQ(box().get_choice(Cust4Dlg::CUSTOMER), 0);
}

// Bad input: an over-long line is cut to its 400 characters; a unit number that names nobody
// gives no name and no figure, and the line still types and is acknowledged.
TEST_F(Cust4DlgWorld, OverLongLinesAndUnknownUnits) {
    box().open();
    const std::string long_text(700, 'a');
    box().add_line(Cust4Dlg::CUSTOMER, 999, long_text.c_str());
    const DialogEntry& line = *box().customer_line;
    EXPECT_EQ(std::strlen(line.text.text), 400u);
    EXPECT_STREQ(line.speaker.text, "");
    EXPECT_EQ(box().customer_portrait.figure.body, nullptr);
    type_out(line);
    EXPECT_EQ(press_box(100, 100), 1);
    EXPECT_TRUE(box().is_done());
    box().chef_recno = 999;
    EXPECT_STREQ(box().chef_name(), "");
}

// The layout: the default boxes, widening by the names and the text, then growing upward with
// the bottom kept, up to the screen's limits.
TEST_F(Cust4DlgWorld, RelayoutWidensThenGrowsUpwardKeepingTheBottom) {
    struct Case {
        const char* name;
        int32_t screen_height;
        int32_t speaker; // 0 none
        int32_t text_length;
        int32_t choices; // long choices under the line
        bool wider, taller;
    };
    const Case cases[] = {
        {"a short line keeps the default", 768, 0, 20, 0, false, false},
        {"a long name widens the box", 768, ADA, 20, 0, true, false},
        {"a long text widens, then grows up", 768, 0, 400, 0, true, true},
        {"at 640 x 480 the growth stops at the top", 480, 0, 400, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_screen_height(c.screen_height);
        const int32_t sw = cur_display_mode.width, sh = cur_display_mode.height;
        std::string text;
        while (int32_t(text.size()) < c.text_length)
            text += "Words ";
        text.resize(size_t(c.text_length));
        box().chef_recno = 0;
        box().delete_line(Cust4Dlg::CHEF);
        box().add_line(Cust4Dlg::CUSTOMER, c.speaker, text.c_str());
        for (int32_t n = 0; n < c.choices; ++n)
            box().add_choice(text.c_str(), 1, Cust4Dlg::CUSTOMER);
        const int32_t name_w = c.speaker ? font_verdana_10_bold.text_width("Ada Lane", -1, 0, 0, 1.0f) : 0;
        EXPECT_EQ(box().w > 400, c.wider);
        if (c.speaker) EXPECT_EQ(box().w, 400 + name_w);
        EXPECT_LE(box().w, sw - 70);
        EXPECT_EQ(box().customer_box.w, box().w);
        EXPECT_EQ(box().chef_box.w, box().w);
        EXPECT_EQ(box().customer_box.h > 105, c.taller);
        if (!c.taller) EXPECT_EQ(box().customer_box.h, 105);
        if (c.taller) EXPECT_EQ(box().w, sw - 70) << "widened to the limit before growing";
        EXPECT_EQ(box().y2, sh - 275 + 225 - 1) << "the bottom stays";
        EXPECT_EQ(box().chef_box.y, box().customer_box.y + box().customer_box.h);
        EXPECT_GE(box().y1, 0);
        const DialogEntry& line = *box().customer_line;
        EXPECT_EQ(line.y, box().customer_box.y + 28);
        EXPECT_EQ(line.x, box().customer_box.x + 90);
        if (c.screen_height == 480) {
            EXPECT_LT(box().y1, 20) << "it grew up to the screen's top";
        } else {
            EXPECT_LE(line.height + 4, box().customer_box.h - 48) << "the text fits";
        }
    }
    // Deleting the long line and adding a short one shrinks the window again.
    restore_screen();
    box().add_line(Cust4Dlg::CUSTOMER, 0, "Short.");
    EXPECT_EQ(box().w, 400);
    EXPECT_EQ(box().h, 225);
}

// The chef the box opens with: the main-character chef searched from the last, not hidden; else
// the first chef from the last that is not hidden; else none.
TEST_F(Cust4DlgWorld, OpenPreselectsTheMainCharacterChef) {
    struct Case {
        const char* name;
        uint8_t sam_master, norah_master;
        bool sam_hidden, norah_hidden;
        int16_t chef;
    };
    const Case cases[] = {
        {"no main character: the last listed", 0, 0, false, false, NORAH},
        {"Sam is the main character", 1, 0, false, false, SAM},
        {"the main character hidden", 1, 0, true, false, NORAH},
        {"Norah hidden", 0, 0, false, true, SAM},
        {"both hidden", 1, 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chef(SAM)->is_master = c.sam_master;
        chef(NORAH)->is_master = c.norah_master;
        chef(SAM)->flags = c.sam_hidden ? Unit::FLAG_HIDDEN : 0;
        chef(NORAH)->flags = c.norah_hidden ? Unit::FLAG_HIDDEN : 0;
        box().open();
        EXPECT_EQ(box().chef_recno, c.chef);
        EXPECT_EQ(box().state, Cust4Dlg::CUSTOMER_TYPES);
        box().close();
    }
    select(nullptr);
    box().open();
    EXPECT_EQ(box().chef_recno, 0) << "no restaurant selected";
}

// The selector: faces of the restaurant's chefs from the last, six a page; a click makes the face
// the box's chef (name and figure), the only one down; Esc closes the selector only; both
// screens let their textures go 10 s after their close.
TEST_F(Cust4DlgWorld, TheSelectorPicksTheChefAndEscClosesItOnly) {
    SampleFigures figures;
    figures.load(false);
    chefs_with_faces(7);
    figures.leave_folder();
    box().open();
    const int16_t first = box().chef_recno;
    sel().open();
    const std::vector<int16_t> chefs = sel().face_units();
    ASSERT_EQ(chefs.size(), 7u);
    EXPECT_EQ(chefs.front(), first) << "listed from the last, with the box's chef down";
    EXPECT_EQ(sel().down_face(), first);
    frame();
    int32_t fx1, fy1, fx2, fy2;
    sel().face_rect(2, &fx1, &fy1, &fx2, &fy2);
    EXPECT_EQ(click_at(fx1 + 10, fy1 + 10), 1);
    EXPECT_EQ(sel().down_face(), chefs[2]);
    EXPECT_EQ(box().chef_recno, chefs[2]);
    EXPECT_STREQ(box().chef_name(), chef(chefs[2])->get_full_name());
    EXPECT_NE(box().chef_portrait.figure.body, nullptr) << "the chef box shows the new chef";
    EXPECT_EQ(box().w, 400 + font_verdana_10_bold.text_width(box().chef_name(), -1, 0, 0, 1.0f));
    // The seventh face shows once the bar moves on.
    sel().face_bar.set_position(2);
    frame();
    sel().face_rect(5, &fx1, &fy1, &fx2, &fy2);
    EXPECT_EQ(click_at(fx1 + 10, fy1 + 10), 1);
    EXPECT_EQ(box().chef_recno, chefs[6]);

    scripted::key_down(KEY_ESCAPE);
    sel().detect(0);
    scripted::key_up(KEY_ESCAPE);
    EXPECT_EQ(sel().detect(0), 1) << "the close button fires as the key comes up";
    EXPECT_FALSE(sel().is_visible());
    EXPECT_TRUE(box().is_visible()) << "Esc closes the selector only";
    EXPECT_EQ(sel().face_count(), 0);

    // The textures go more than 10 s after the close, not at 10 s.
    frame();
    ASSERT_NE(box().texture.get(0), nullptr);
    box().close();
    const uint32_t closed = sys.frame_time_ms;
    for (uint32_t after : {10000u, 10001u}) {
        sys.frame_time_ms = closed + after;
        box().update();
        sel().update();
    }
    EXPECT_EQ(box().texture.textures[0], nullptr);
    EXPECT_EQ(box().close_time, 0u);
    EXPECT_EQ(sel().textures.textures[0], nullptr);
    EXPECT_EQ(sel().close_time, 0u);
    figures.free();
}

// The face bitmap of a chef: its whole-body model's name, "SPECIAL" for a head the player made,
// else the head's name from its first '0', none without one.
TEST_F(Cust4DlgWorld, FaceNames) {
    SampleFigures figures;
    figures.load(false);
    UnitChef& sam = *chef(SAM);
    ASSERT_FALSE(model_res.heads.empty());
    UnitHead& head = model_res.heads.front();
    const UnitHead kept = head;
    struct Case {
        const char* name;
        const char* unique; // null: body and head
        const char* head_name;
        uint8_t source;
        const char* face; // null: none
    };
    const Case cases[] = {
        {"whole-body model", "CHEF-004", "", UnitBody::FROM_TABLE, "CHEF-004"},
        {"a head the player made", nullptr, "HEAD_C", UnitBody::FROM_USER, "SPECIAL"},
        {"a head name with a 0", nullptr, "HEADC007", UnitBody::FROM_TABLE, "007"},
        {"a head name without", nullptr, "HEAD_C", UnitBody::FROM_TABLE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sam.appearance.unique_model = c.unique ? int16_t(model_res.find(c.unique, 0)) : 0;
        sam.appearance.head = 1;
        std::strcpy(head.model_name, c.head_name);
        head.source = c.source;
        const char* face = Cust4Sel::face_name_of(SAM);
        if (c.face)
            EXPECT_STREQ(face, c.face);
        else
            EXPECT_EQ(face, nullptr);
    }
    std::strcpy(head.model_name, kept.model_name);
    head.source = kept.source;
    sam.appearance = {};
    EXPECT_EQ(Cust4Sel::face_name_of(999), nullptr);
    figures.free();
}

// The box in pixels: both boxes with the names in cyan on their tabs, the lines' text, a choice
// list with the hovered choice's bar, the waiting marker stepping every 500 ms, and the two
// figures drawn inside their frames only.
TEST_F(Cust4DlgWorld, TheBoxInPixels) {
    SampleFigures figures;
    figures.load(false);
    SampleFigures::body_and_head(*customer(ADA));
    SampleFigures::whole_body(*chef(NORAH));
    figures.leave_folder();
    box().open();
    ASSERT_EQ(box().chef_recno, NORAH);
    box().add_line(Cust4Dlg::CUSTOMER, ADA, "A table for one, please.");
    type_out(*box().customer_line);
    press_box(10, 10); // acknowledged: the chef answers
    box().add_line(Cust4Dlg::CHEF, NORAH, "Which dish?");
    box().add_choice("Soup", 1, Cust4Dlg::CHEF);
    box().add_choice("Bread", 1, Cust4Dlg::CHEF);
    box().add_choice("Cake", 1, Cust4Dlg::CHEF);
    const DialogEntry& bread = *box().chef_line->get_choice(2);
    frame(1); // the choices stand whole
    scripted::move(bread.x + bread.width - 4, bread.y + 2);
    frame(1);
    const Cust4Dlg::Box cb = box().customer_box, fb = box().chef_box;
    const Capture f = capture(0, 0, 1023, 767);
    const int32_t ada_w = font_verdana_10_bold.text_width("Ada Lane", -1, 0, 0, 1.0f);
    const int32_t norah_w = font_verdana_10_bold.text_width(box().chef_name(), -1, 0, 0, 1.0f);
    EXPECT_GT(count_near(f, cb.x + 16, cb.y + 4, cb.x + 16 + ada_w, cb.y + 20, CUST4_TEST_CYAN), 10);
    EXPECT_GT(count_near(f, fb.x + 16, fb.y + 4, fb.x + 16 + norah_w, fb.y + 20, CUST4_TEST_CYAN), 10);
    EXPECT_EQ(count_near(f, cb.x + 20 + ada_w, cb.y + 4, cb.x + cb.w - 1, cb.y + 20, CUST4_TEST_CYAN), 0);
    EXPECT_TRUE(near(f.at(cb.x + cb.w - 20, cb.y + 60), CREAM)) << "the box's ground";
    const DialogEntry& said = *box().customer_line;
    EXPECT_GT(count_near(f, said.x, said.y, said.x + said.width - 1, said.y + said.height - 1, 0x000000, 60), 20);
    EXPECT_TRUE(near(f.at(bread.x + bread.width - 10, bread.y + bread.height / 2), BAR)) << "the hovered bar";
    const DialogEntry& soup = *box().chef_line->get_choice(1);
    EXPECT_FALSE(near(f.at(soup.x + soup.width - 10, soup.y + soup.height / 2), BAR));
    EXPECT_TRUE(near(f.at(soup.x - 10, soup.y + 6), SELECT)) << "a yellow marker";
    EXPECT_TRUE(near(f.at(bread.x - 10, bread.y + 6), 0xE03030)) << "the hovered one's red marker";
    EXPECT_GT(count_near(f, bread.x, bread.y, bread.x + 60, bread.y + bread.height - 1, 0x000000, 60), 10)
        << "the choice's text on its bar";

    // The chef's plain line: its waiting marker lights dot 1, 2, 3 over 1.5 s.
    box().add_line(Cust4Dlg::CHEF, NORAH, "Right away.");
    type_out(*box().chef_line);
    scripted::move(0, 0);
    int32_t mx1, my1, mx2, my2;
    box().wait_marker_rect(Cust4Dlg::CHEF, &mx1, &my1, &mx2, &my2);
    std::vector<int32_t> lit;
    for (int32_t step = 0; step < 3; ++step) {
        frame(501);
        const Capture m = capture(mx1, my1, mx2, my2);
        int32_t which = 0;
        for (int32_t k = 1; k <= 3; ++k)
            if (near(m.at(mx1 + 4 + 11 * (k - 1) + 2, my1 + 7), 0xFFFFFF)) which = which ? -1 : k;
        lit.push_back(which);
    }
    ASSERT_EQ(lit.size(), 3u);
    EXPECT_NE(lit[0], lit[1]);
    EXPECT_NE(lit[1], lit[2]);
    EXPECT_EQ((lit[0] % 3) + 1, lit[1]);
    EXPECT_EQ((lit[1] % 3) + 1, lit[2]);

    // The figures: drawn inside their frames, nothing outside; the plain line left the boxes
    // at their default size.
    frame();
    const Cust4Dlg::Box cb2 = box().customer_box, fb2 = box().chef_box;
    const Capture before = capture(0, 0, 1023, 767);
    box().render_portraits();
    const Capture after = capture(0, 0, 1023, 767);
    int32_t in_customer = 0, in_chef = 0, outside = 0;
    for (int32_t y = 0; y < 768; ++y)
        for (int32_t x = 0; x < 1024; ++x) {
            if (after.at(x, y) == before.at(x, y)) continue;
            const bool c_in = x >= cb2.x + 13 && x <= cb2.x + 81 && y >= cb2.y + 29 && y <= cb2.y + 98;
            const bool f_in = x >= fb2.x + 13 && x <= fb2.x + 81 && y >= fb2.y + 29 && y <= fb2.y + 98;
            (c_in ? in_customer : f_in ? in_chef : outside)++;
        }
    EXPECT_GT(in_customer, 69 * 70 / 10);
    EXPECT_GT(in_chef, 69 * 70 / 10);
    EXPECT_EQ(outside, 0);
    box().close();
    figures.free();
}

// The selector in pixels: six faces on their rectangles, the pressed face's frame, the bar's
// skin; the title is worded.
TEST_F(Cust4DlgWorld, TheSelectorInPixels) {
    SampleFigures figures;
    figures.load(false);
    chefs_with_faces(7);
    figures.leave_folder();
    box().open();
    sel().open();
    frame();
    const Capture f = capture(0, 0, 1023, 767);
    constexpr uint32_t PANEL = 0x2A3550;
    for (int32_t k = 0; k < 6; ++k) {
        int32_t fx1, fy1, fx2, fy2;
        sel().face_rect(k, &fx1, &fy1, &fx2, &fy2);
        EXPECT_FALSE(near(f.at(fx1 + 4, fy1 + 6), PANEL)) << "face " << k;
        EXPECT_TRUE(near(f.at(fx1 + 50, fy1 + 60), PANEL)) << "face " << k << " is 40 x 48";
        EXPECT_EQ(near(f.at(fx1 + 1, fy1 + 60), SELECT), k == 0) << "only the chosen face is framed";
    }
    const ScrollBar& bar = sel().face_bar;
    EXPECT_TRUE(near(f.at(bar.x1 + 1, bar.y1 + 5), 0x141C2C) || near(f.at(bar.x1 + 1, bar.y1 + 5), 0xC08020))
        << "the track's end or the thumb";
    EXPECT_TRUE(near(f.at(bar.x2 - 2, bar.y1 + 5), 0x141C2C)) << "the track's right end";
    int32_t title_ink = 0;
    for (int32_t y = sel().y1 + 5; y <= sel().y1 + 19; ++y)
        for (int32_t x = sel().x1 + 10; x <= sel().x1 + 120; ++x)
            title_ink += near(f.at(x, y), 0xFFFFFF, 40) ? 1 : 0;
    EXPECT_GT(title_ink, 10) << "the title in white";
    figures.free();
}

// The chef button is shown and hidden by the scripts and opens the selector; a closing
// restaurant closes both screens.
TEST_F(Cust4DlgWorld, TheChefButtonAndTheRestaurantsClose) {
    box().open();
    frame();
    EXPECT_EQ(box().chef_button.drawn, 0) << "created hidden";
    box().enable_chef_select();
    frame();
    ASSERT_EQ(box().chef_button.drawn, 1);
    EXPECT_EQ(box().chef_button.x1, box().x2 - 40);
    EXPECT_EQ(box().chef_button.y1, box().chef_box.y + 1);
    const Button& b = box().chef_button;
    EXPECT_EQ(click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2), 1);
    EXPECT_TRUE(sel().is_visible());
    box().disable_chef_select();
    frame();
    EXPECT_EQ(box().chef_button.drawn, 0);

    // A special guest in the middle of the scene is let go when the restaurant closes.
    customer(ADA)->get_visitor()->scripted = 1;
    customer(ADA)->flags |= Unit::FLAG_INTERRUPTED;
    corner_bistro.continue_closing();
    EXPECT_FALSE(box().is_visible());
    EXPECT_FALSE(sel().is_visible());
}
