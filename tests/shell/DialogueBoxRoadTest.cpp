// The first chapter's scripted conversation on the whole program: a minute after the game
// script's greeting it runs CUSTTALK.TXT, and the dialogue box shows over Baytown's city view
// with Ada Lane's line under her name tab (in cyan) and her figure; clicks reveal and
// acknowledge her line; the player reads the chef's question a while at the top speed, and a
// click on the first answer is read by the script, which has her (still at her place) reply to
// it under her own name; the last clicks close the box. Every click goes through the frame loop.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/CampaignVarArray.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "item/ModelRes.h"
#include "people/UnitCustomer.h"
#include "platform/MessageBox.h"
#include "screens/hud/BotBar.h"
#include "screens/staff/Cust4Dlg.h"
#include "script/DialogSystem.h"
#include "script/ScriptCallArgs.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "ui/Font2D.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "unit/UnitMorph.h"

#include <cstring>

namespace {
// The scripts' clock: the program's (the test's steady one) moved on by what the test skips.
uint32_t talk_clock_skip = 0;
uint32_t talk_clock() {
    return Misc::get_time() + talk_clock_skip;
}

// On the steady clock and without sound sources, so that every click is heard by the frame the
// test expects, however slowly the machine draws.
class DialogueBoxRoad : public PlayerInput {
protected:
    void TearDown() override {
        ScriptCallArgs::clock = Misc::get_time;
        PlayerInput::TearDown();
    }
    static Firm* bistro() {
        for (int32_t n = 1; n <= firm_array.size(); ++n)
            if (Firm* f = firm_array.get_firm(n); f && !std::strcmp(f->get_name(), "Corner Bistro")) return f;
        return nullptr;
    }
    // Ada Lane as a guest inside the bistro, as her walk there ends.
    static int32_t seat_ada(Firm& f) {
        const int32_t visitor = visitor_array.create_scripted(f.city_recno, 255, 255, 45, 2, "Ada Lane",
                                                              "ADALANE.TXT", f.recno, 0, 0, 0, 0);
        // Her look as the visitor generator draws a woman's: the sample women's head and body, with
        // the face that body names.
        if (Visitor* v = visitor_array.get(visitor)) {
            v->appearance.clear();
            v->appearance.model_class = int16_t(model_res.find_class("WOMAN"));
            v->appearance.pick_head(Unit::TYPE_CUSTOMER, nullptr, 0, 0, false);
            v->appearance.pick_body(Unit::TYPE_CUSTOMER, nullptr, 0, 0, false);
        }
        Floor* floor = f.get_floor(1);
        int32_t x = 0, y = 0;
        if (!visitor || !floor || !floor->get_best_passable_floor_location(4, 4, x, y, -1, 8, 1)) return 0;
        UnitAppearance look{};
        look.body = int16_t(model_res.find_body("BODY_F", 0));
        look.head = int16_t(model_res.find_head("HEAD_F", 0));
        return floor->add_unit(Unit::TYPE_CUSTOMER, x, y, look, 0, visitor, 0);
    }
    void until_ada_speaks(int32_t& ada);
    static int32_t count_near(const std::vector<uint32_t>& px, uint32_t colour) {
        int32_t n = 0;
        for (uint32_t p : px) {
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int32_t((p >> shift) & 0xFF) - int32_t((colour >> shift) & 0xFF)) <= 40;
            n += near ? 1 : 0;
        }
        return n;
    }
};
} // namespace

// Into the first chapter, the greeting read and the clock running, Ada seated in the bistro; a
// minute later the script opens the dialogue box on her first line. `ada` takes her unit.
void DialogueBoxRoad::until_ada_speaks(int32_t& ada) {
    use_steady_clock();
    ScriptCallArgs::clock = talk_clock;
    talk_clock_skip = 0;
    start_program();
    play_without_sound();
    into_the_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    ASSERT_EQ(int(cur_game.campaign_id), 1);
    Firm* f = bistro();
    ASSERT_NE(f, nullptr);
    platform_message_box_reset_log();

    // The greeting, clicked away; the first tutorial is left and the clock runs.
    for (int32_t i = 0; i < 10 && dialog_system.get_dialog_count() == 0; ++i)
        input_frame();
    ASSERT_EQ(dialog_system.get_dialog_count(), 1) << "the greeting";
    click_at(dialog_system.x + 100, dialog_system.y + 60);
    click_at(dialog_system.x + 100, dialog_system.y + 60);
    ASSERT_EQ(dialog_system.get_dialog_count(), 0);
    wait_out_harbour_scene([] { long_step(); });
    // The harbour contest announced already, as at the first month's end: the guest's talk waits
    // for it in the first chapter, since it holds the script until she has come.
    campaign_var_array.add_int("harbour_contest", 1);
    tutorial_state.reset();
    sys.resume_game();
    bot_menu_bar.set_game_speed(1, 0);
    city_view.select_occupier(f->recno, 0);
    ada = seat_ada(*f);
    ASSERT_GT(ada, 0);
    input_frame();
    EXPECT_FALSE(customer_dialog_panel.is_visible()) << "not before the minute";

    talk_clock_skip += 60001;
    Cust4Dlg& box = customer_dialog_panel;
    for (int32_t i = 0; i < 50 && !(box.is_visible() && box.customer_line); ++i)
        input_frame();
    ASSERT_TRUE(box.is_visible());
    ASSERT_NE(box.customer_line, nullptr);
}

TEST_F(DialogueBoxRoad, AMinuteAfterTheGreetingAdaTalksWithTheChef) {
    int32_t ada = 0;
    until_ada_speaks(ada);
    if (HasFatalFailure()) return;
    Cust4Dlg& box = customer_dialog_panel;
    EXPECT_STREQ(box.customer_line->speaker.text, "Ada Lane");
    EXPECT_NE(box.customer_portrait.figure.body, nullptr) << "her figure";
    EXPECT_NE(box.chef_recno, 0) << "the bistro's chef";
    // Her face talks while her line is up: the script started her look's talking face (its
    // weights reach her figure's face wherever it is drawn, as the unit tests show).
    Unit* guest = unit_array.get_unit(ada);
    ASSERT_NE(guest, nullptr);
    ASSERT_GT(guest->morph_count(), 0) << "her look brought the talking face";
    // The saved record is packed: its start is copied out, not bound where it lies unaligned.
    const int32_t talk_start = guest->get_morph(0)->start;
    EXPECT_NE(talk_start, 0);
    EXPECT_TRUE(guest->flags & Unit::FLAG_MORPH_ACTIVE);
    // Her portrait wears the face she wears at her table: the sample women's darker face
    // (FACE2 under the body's upper colours) where the sample skin would be.
    const ModelTexture* her_face = model_res.get_texture(guest->get_head_variant());
    ASSERT_NE(her_face, nullptr);
    EXPECT_STREQ(her_face->name, "FACE2.TGA");
    input_frame();
    const Cust4Dlg::Box& own = box.customer_box;
    const std::vector<uint32_t> portrait_px = screen_pixels({own.x + 13, own.y + 29, own.x + 81, own.y + 98});
    EXPECT_GT(count_near(portrait_px, 0x975A38), 100) << "her own face in the portrait";
    EXPECT_EQ(count_near(portrait_px, 0xCA8D65), 0) << "not the sample skin";

    // The first click shows the rest of her line, the second acknowledges it.
    click_at(box.customer_box.x + 200, box.customer_box.y + 60);
    input_frame();
    EXPECT_EQ(box.customer_line->finished, 1);
    const Cust4Dlg::Box tab = box.customer_box;
    const int32_t name_w = font_verdana_10_bold.text_width("Ada Lane", -1, 0, 0, 1.0f);
    const std::vector<uint32_t> name_px =
        screen_pixels({tab.x + 16, tab.y + 4, tab.x + 17 + name_w, tab.y + 20});
    ASSERT_FALSE(name_px.empty());
    EXPECT_GT(count_near(name_px, 0x00FFFF), 10) << "her name in cyan on the tab";
    const std::vector<uint32_t> beside_px =
        screen_pixels({tab.x + name_w + 60, tab.y + 4, tab.x + name_w + 140, tab.y + 20});
    EXPECT_EQ(count_near(beside_px, 0x00FFFF), 0);

    click_at(box.customer_box.x + 200, box.customer_box.y + 60);
    for (int32_t i = 0; i < 50 && !box.chef_line; ++i)
        input_frame();
    ASSERT_NE(box.chef_line, nullptr) << "the chef's question";
    ASSERT_EQ(box.chef_line->choice_count(), 2);
    input_frame();
    input_frame();
    // The player reads the question a while, the clock at its fastest, then thanks her: her
    // reply is hers, though a guest who had finished her meal meanwhile would have left and her
    // number gone to the next guest. Some five hours of the game's day go by, ending well
    // before the bistro closes for the night, which would let her go.
    bot_menu_bar.set_game_speed(4, 0);
    const float asked_at = game_time.minutes;
    for (int32_t i = 0; i < 300; ++i) {
        talk_clock_skip += 20;
        input_frame();
    }
    EXPECT_GT(game_time.minutes - asked_at, 180.0f) << "hours of the game's clock went by";
    ASSERT_NE(box.chef_line, nullptr) << "the question waits for its answer";
    const DialogEntry& thanks = *box.chef_line->get_choice(1);
    ASSERT_EQ(thanks.finished, 1);
    click_at(thanks.x + 10, thanks.y + thanks.height / 2);
    for (int32_t i = 0; i < 50 && box.chef_line; ++i)
        input_frame();
    EXPECT_EQ(box.chef_line, nullptr) << "answered";
    ASSERT_NE(box.customer_line, nullptr);
    EXPECT_STREQ(box.customer_line->text.text, "You are very kind. I shall come back.")
        << "the script read the first answer";
    EXPECT_STREQ(box.customer_line->speaker.text, "Ada Lane") << "her reply under her name";
    Unit* her = unit_array.get_unit(ada);
    ASSERT_NE(her, nullptr) << "she stayed while they talked";
    EXPECT_NE(her->as_customer(), nullptr);

    for (int32_t i = 0; i < 6 && box.is_visible(); ++i) {
        click_at(box.customer_box.x + 200, box.customer_box.y + 60);
        input_frame();
    }
    EXPECT_FALSE(box.is_visible()) << "closed, the game goes on";
    const int32_t rest_start = guest->get_morph(0)->start;
    EXPECT_EQ(rest_start, 0) << "her face at rest after her last line";
    EXPECT_FALSE(guest->flags & Unit::FLAG_MORPH_ACTIVE);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error on the way";
}

// Ada pays and goes while the chef's answer waits: the script's reply still comes and the box
// closes, and her face, gone with her, is never asked to stop (no error box for a guest who left).
TEST_F(DialogueBoxRoad, AdaGoneBeforeHerReplyLeavesNoErrorBehind) {
    int32_t ada = 0;
    until_ada_speaks(ada);
    if (HasFatalFailure()) return;
    Cust4Dlg& box = customer_dialog_panel;
    click_at(box.customer_box.x + 200, box.customer_box.y + 60);
    input_frame();
    click_at(box.customer_box.x + 200, box.customer_box.y + 60);
    for (int32_t i = 0; i < 50 && !box.chef_line; ++i)
        input_frame();
    ASSERT_NE(box.chef_line, nullptr) << "the chef's question";
    ASSERT_NE(unit_array.get_unit(ada), nullptr);
    Floor* floor = unit_array.get_unit(ada)->get_floor();
    ASSERT_NE(floor, nullptr);
    for (size_t n = floor->units.size(); n >= 1; --n)
        if (floor->units[n - 1] == ada) floor->remove_unit(int32_t(n));
    ASSERT_EQ(unit_array.get_unit(ada), nullptr) << "she has gone";
    input_frame();
    input_frame();
    const DialogEntry& thanks = *box.chef_line->get_choice(1);
    click_at(thanks.x + 10, thanks.y + thanks.height / 2);
    for (int32_t i = 0; i < 20 && box.is_visible(); ++i) {
        input_frame();
        if (box.customer_line) click_at(box.customer_box.x + 200, box.customer_box.y + 60);
    }
    EXPECT_FALSE(box.is_visible()) << "closed, the game goes on";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error for the guest who left";
}
