// The bottom bar's speed control (the pause control, the four speeds with their remembered speed
// and present skipping, the lights, the panels that refuse a change, the sound it stops) and its
// event navigation (which event the button goes to, the flight, the follow and the reached flag).
#include "BotBarWorld.h"

#include "audio/SoundMan.h"
#include "unit/Unit.h"

namespace {
class BotBarSpeed : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        sys.running = 0;
        sys.game_speed = sys.paused_speed = sys.prev_speed = 0;
        sys.skip_anchor = sys.saved_anchor = 0;
        sys.game_time_ms = 5000;
        for (Button& b : bot_menu_bar.bar_buttons)
            b.pressed = 0;
        option_menu.created = option_menu.visible = 0;
        game_option_menu.visible = 0;
    }
    static void run_at(int16_t speed) {
        sys.running = 1;
        sys.game_speed = speed;
    }
};
} // namespace

TEST_F(BotBarSpeed, ThePauseControlPausesAndOnlyWithoutPauseOnlyResumes) {
    struct Case {
        bool running_before;
        int32_t pause_only;
        bool running_after;
    };
    const Case cases[] = {{true, 1, false}, {true, 0, false}, {false, 1, false}, {false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.running_before << " " << c.pause_only);
        reset();
        run_at(4);
        if (!c.running_before) sys.pause_game();
        bot_menu_bar.set_game_speed(0, c.pause_only);
        EXPECT_EQ(sys.running != 0, c.running_after);
        EXPECT_EQ(sys.game_speed, c.running_after ? 4 : 0);
        EXPECT_TRUE(bot_menu_bar.speed_lit(1));
        EXPECT_FALSE(bot_menu_bar.speed_lit(2));
    }
}

TEST_F(BotBarSpeed, EachSpeedButtonSetsItsMultiplierAndTheFastOnesSkipPresents) {
    struct Case {
        int32_t button;
        int16_t multiplier;
        bool skipping;
    };
    const Case cases[] = {{1, 1, false}, {2, 2, true}, {3, 4, true}, {4, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        reset();
        run_at(1);
        sys.pause_game(); // a speed button starts a paused game
        bot_menu_bar.set_game_speed(c.button, 0);
        EXPECT_EQ(sys.running, 1);
        EXPECT_EQ(sys.game_speed, c.multiplier);
        EXPECT_EQ(sys.skip_anchor != 0, c.skipping);
        if (c.skipping) {
            EXPECT_EQ(sys.prev_speed, 1) << "the speed to come back to";
        }
        for (int32_t n = 1; n <= 4; ++n)
            EXPECT_EQ(bot_menu_bar.speed_lit(n), n <= c.button) << n;
    }
    // Any other button changes no speed.
    reset();
    run_at(2);
    bot_menu_bar.set_game_speed(5, 0);
    EXPECT_EQ(sys.game_speed, 2);
    EXPECT_EQ(sys.running, 1);

    BotBar::SpeedEntry entry{};
    EXPECT_TRUE(BotBar::get_speed_entry(3, &entry));
    EXPECT_EQ(entry.multiplier, 4);
    EXPECT_EQ(entry.remember, 1);
    EXPECT_FALSE(BotBar::get_speed_entry(0, &entry));
    EXPECT_FALSE(BotBar::get_speed_entry(5, &entry));
    EXPECT_EQ(BotBar::speed_index(12), 4);
    EXPECT_EQ(BotBar::speed_index(3), 0);
}

TEST_F(BotBarSpeed, OpenMenusRefuseTheChange) {
    for (int which = 0; which < 2; ++which) {
        reset();
        run_at(1);
        if (which == 0) {
            option_menu.created = option_menu.visible = 1;
        } else {
            game_option_menu.visible = 1;
        }
        bot_menu_bar.set_game_speed(4, 0);
        bot_menu_bar.set_game_speed(0, 0);
        EXPECT_EQ(sys.game_speed, 1) << which;
        EXPECT_EQ(sys.running, 1) << which;
        EXPECT_FALSE(bot_menu_bar.speed_lit(4)) << which;
    }
}

// A sound playing on an actor channel stops when the game runs faster than x1, not at x1.
TEST_F(BotBarSpeed, FastSpeedsStopTheSoundChannels) {
    for (int32_t button : {1, 3}) {
        reset();
        run_at(1);
        static int32_t actor_stand_in = 0; // only its address marks the channel as an actor's
        SoundChannel& channel = sound_man.get_channel(1);
        channel = SoundChannel();
        channel.owner = reinterpret_cast<Actor*>(&actor_stand_in);
        bot_menu_bar.set_game_speed(button, 0);
        EXPECT_EQ(sound_man.get_channel(1).owner != nullptr, button == 1) << button;
        sound_man.get_channel(1) = SoundChannel();
    }
}

// ---- event navigation -----------------------------------------------------------------------

namespace {
class BotBarEvents : public BotBarWorld {
protected:
    Firm third; // a restaurant of the player in the second city
    Unit units[4];

    void SetUp() override {
        BotBarWorld::SetUp();
        enter(third, "Pier Cafe", 1, 1);
        third.city_recno = 2;
        for (int32_t i = 0; i < 4; ++i) {
            units[i].recno = i + 1;
            unit_array.units.push_back(&units[i]);
        }
    }
    void TearDown() override {
        unit_array.units.clear();
        BotBarWorld::TearDown();
    }
    // Unit n stands on a floor of a restaurant.
    void place(int32_t n, const Floor* floor) {
        units[n - 1].floor_recno = floor->recno;
    }
    static void add(int32_t unit) { game_event_sys.add_event(unit, GameEventSys::KIND_UNIT); }
};
} // namespace

TEST_F(BotBarEvents, TheButtonPrefersTheShownFloorThenTheRestaurantThenTheCity) {
    EXPECT_EQ(bot_menu_bar.find_event(), nullptr) << "no events";
    place(1, storeys[0]);   // the selected restaurant, storey 1
    place(2, storeys[1]);   // the selected restaurant, storey 2
    place(3, rival_floor); // another restaurant of the shown city
    place(4, third.get_floor(1)); // the other city
    for (int32_t u : {1, 2, 3, 4})
        add(u);
    struct Case {
        const char* what;
        Firm* selected;
        const Floor* floor;
        City* city;
        int32_t expected_unit;
    };
    const Case cases[] = {
        {"the unit on the shown floor", &own, storeys[1], &cities[0], 2},
        {"the restaurant's first", &own, storeys[2], &cities[0], 1},
        {"the city's first", nullptr, nullptr, &cities[1], 4},
        {"event 1", nullptr, nullptr, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        city_view.selected_firm = c.selected;
        city_view.open_floor = c.floor ? c.floor->recno : 0;
        city_view.shown_city = c.city;
        const GameEvent* e = bot_menu_bar.find_event();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->unit, c.expected_unit);
    }
}

TEST_F(BotBarEvents, FlightFollowAndTheReachedUnit) {
    View3D view;
    city_view.view = &view;
    show_storey(2);
    place(2, storeys[1]);
    units[1].x = 40, units[1].y = 50, units[1].z = 0;
    Floor& f = *storeys[1];
    f.matrix = {};
    f.matrix._11 = f.matrix._22 = f.matrix._33 = f.matrix._44 = 1.0f;
    f.matrix._41 = 1000.0f, f.matrix._42 = 2000.0f, f.matrix._43 = 160.0f;
    add(2);

    bot_menu_bar.detect_event_button();
    EXPECT_EQ(bot_menu_bar.fly_to_event_pending, 1);
    // The camera still moves: nothing happens yet.
    city_view.camera_manager.progress = 0.5f;
    bot_menu_bar.update();
    EXPECT_EQ(bot_menu_bar.fly_to_event_pending, 1);
    city_view.camera_manager.progress = 1.0f;
    bot_menu_bar.update();
    EXPECT_EQ(bot_menu_bar.fly_to_event_pending, 0);
    EXPECT_EQ(bot_menu_bar.follow_event_pending, 1);
    ViewCamera camera;
    view.get_camera(&camera);
    EXPECT_FLOAT_EQ(camera.target.x, 1040.0f);
    EXPECT_FLOAT_EQ(camera.target.y, 2050.0f);
    EXPECT_FLOAT_EQ(camera.target.z, 160.0f);

    // The unit is not in the world yet; once it is, the event counts as reached while time runs.
    bot_menu_bar.update();
    EXPECT_EQ(bot_menu_bar.follow_event_pending, 1);
    units[1].actor_recno = 7;
    bot_menu_bar.update();
    EXPECT_EQ(bot_menu_bar.follow_event_pending, 0);
    EXPECT_EQ(bot_menu_bar.event_unit_reached, 1);

    // Paused, the unit is reached but not clicked.
    bot_menu_bar.event_unit_reached = 0;
    bot_menu_bar.follow_event_pending = 1;
    sys.game_speed = 0;
    bot_menu_bar.update();
    EXPECT_EQ(bot_menu_bar.event_unit_reached, 0);
    EXPECT_EQ(bot_menu_bar.follow_event_pending, 0);
    units[1].actor_recno = 0;
    city_view.view = nullptr;
}

TEST_F(BotBarEvents, AnEventWhoseUnitIsGoneEndsQuietly) {
    show_storey(1);
    add(3); // unit 3 stands nowhere
    bot_menu_bar.detect_event_button();
    EXPECT_EQ(bot_menu_bar.fly_to_event_pending, 0);
    game_event_sys.clear();
    game_event_sys.enabled = 1;
    bot_menu_bar.detect_event_button(); // no event at all
    EXPECT_EQ(bot_menu_bar.fly_to_event_pending, 0);
    bot_menu_bar.fly_to_event_pending = 1;
    bot_menu_bar.update();
    EXPECT_EQ(bot_menu_bar.fly_to_event_pending, 0);
    EXPECT_EQ(bot_menu_bar.follow_event_pending, 0);
}
