#pragma once
// A city test's surroundings: a small tuning resource with every key the city reads (the
// mouse margin and the demand constants chosen by the test), the city table records it names
// and a few recipes, and the global arrays emptied again afterwards.
#include "CityKit.h"

#include "city/CityBoxArray.h"
#include "core/CallLog.h"
#include "core/FileTestDir.h"
#include "food/RecipeRes.h"
#include "platform/MessageBox.h"
#include "tables/GamePlayRes.h"

#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <string>

struct CityTuning {
    std::string scoffset = "64/0";
    int restcons = 100;
    int markcons = 100;
    int mcounter = 100;
};

class CityTest : public ::testing::Test {
protected:
    FileTestDir tmp;

    void SetUp() override {
        load_tuning(CityTuning{});
        platform_message_box_reset_log();
    }
    void TearDown() override {
        call_log.stop();
        call_log.clear();
        city_box_array.deinit();
        city_array.deinit();
        city_kit::clear();
        recipe_res.recipes.clear();
        game_play_res.free();
    }
    void load_tuning(const CityTuning& t) {
        const std::string text = "{CITY}\r\n[RENTINX]12\r\n{MOUSELIM}\r\n[scoffset]" + t.scoffset +
                                 "\r\n{DEMAND}\r\n[AVEORAT]50\r\n[MULTIEF]100\r\n[MAXADDDE]20\r\n[RESTCONS]" +
                                 std::to_string(t.restcons) + "\r\n[MARKCONS]" + std::to_string(t.markcons) +
                                 "\r\n{GAMEPLAY}\r\n[MCOUNTER]" + std::to_string(t.mcounter) + "\r\n";
        tmp.write(
            "GAMEPLAY.RES",
            mvdata::archive_image({{"CITY", std::vector<uint8_t>(text.begin(), text.end())}}, false, "test"));
        game_play_res.free();
        game_play_res.load(tmp.path("GAMEPLAY.RES").c_str(), false);
    }
    // Record 1 of the city table: population, eating-out percentage, general and kind shares
    // and the three splits.
    static void set_market_record(int32_t population, int8_t eating_out, int8_t general, int8_t kind,
                                  int8_t split1, int8_t split2, int8_t split3) {
        city_kit::set_records({"PORT"});
        CityInfo* r = city_res.get(1);
        r->population = population;
        r->percentages[CityInfo::EATING_OUT] = eating_out;
        r->general_share = general;
        r->kind_share = kind;
        r->percentages[CityInfo::FIRST_SPLIT] = split1;
        r->percentages[CityInfo::SECOND_SPLIT] = split2;
        r->percentages[CityInfo::THIRD_SPLIT] = split3;
    }
};
