// The constants copied out of the tuning resource: every one filled from a fixture file with
// its kind, the families in their rows and columns, and the model table kept to its size.
#include "core/FileTestDir.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/UnitConstants.h"

#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {
// A distinct value text for the i-th constant, and the value it must give.
std::string text_for(TuningKind kind, int i) {
    switch (kind) {
    case TuningKind::REAL:
        return std::to_string(i) + ".25";
    case TuningKind::WHOLE:
        return std::to_string(-i);
    case TuningKind::WHOLE_BYTE:
        return std::to_string(i % 100);
    case TuningKind::REAL_TO_BYTE:
        return std::to_string(i) + ".9"; // the whole part only
    case TuningKind::WHOLE_32:
        return std::to_string(100000 + i);
    case TuningKind::FLAG:
        return i % 3 == 0 ? "y" : i % 3 == 1 ? "N" : "Yes";
    }
    return "";
}

void expect_value(const TuningConstant& c, int i) {
    SCOPED_TRACE(std::string(c.section) + " " + c.key);
    switch (c.kind) {
    case TuningKind::REAL:
        EXPECT_FLOAT_EQ(*static_cast<const float*>(c.value), float(i) + 0.25f);
        break;
    case TuningKind::WHOLE:
        EXPECT_EQ(*static_cast<const int16_t*>(c.value), -i);
        break;
    case TuningKind::WHOLE_BYTE:
        EXPECT_EQ(*static_cast<const int8_t*>(c.value), i % 100);
        break;
    case TuningKind::REAL_TO_BYTE:
        EXPECT_EQ(*static_cast<const int8_t*>(c.value), i);
        break;
    case TuningKind::WHOLE_32:
        EXPECT_EQ(*static_cast<const int32_t*>(c.value), 100000 + i);
        break;
    case TuningKind::FLAG:
        EXPECT_EQ(*static_cast<const uint8_t*>(c.value), i % 3 == 1 ? 0 : 1);
        break;
    }
}

// The position of a key in the fixture (both lists, counted from 1).
int index_of(const std::string& key) {
    int i = 1;
    for (std::span<const TuningConstant> list : {unit_constant_list(), staff_constant_list()})
        for (const TuningConstant& c : list) {
            if (key == c.key) return i;
            ++i;
        }
    return 0;
}

const char* const LOCAL[] = {"LPRE", "LUPRE", "LUPP", "LUMID", "LMID", "LLMID", "LLOW"};
const char* const TOURIST[] = {"TPRE", "TUPP", "TMID", "TLOW"};

// Every key both readers need; the unit model counts as given.
std::string fixture_text(const char* styles, const char* slots) {
    std::string text;
    int i = 1;
    for (std::span<const TuningConstant> list : {unit_constant_list(), staff_constant_list()})
        for (const TuningConstant& c : list)
            text += std::string("{") + c.section + "}\r\n[" + c.key + "]" + text_for(c.kind, i++) + "\r\n";
    text += "{UCUSTOM}\r\n";
    for (int r = 0; r < 7; ++r)
        for (int c = 1; c <= 6; ++c)
            text += "[" + std::string(LOCAL[r]) + std::to_string(c) + "]" + std::to_string((r + 1) * 10 + c) +
                    "\r\n";
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c <= 6; ++c)
            text += "[" + std::string(TOURIST[r]) + std::to_string(c) + "]" +
                    std::to_string(100 + (r + 1) * 10 + c) + "\r\n";
    text += std::string("{UNITMDL}\r\n[CMSTYC]") + styles + "\r\n[CMBLC]" + slots + "\r\n";
    for (int s = 1; s <= 3; ++s)
        for (int b = 1; b <= 5; ++b)
            text +=
                "[CMGP" + std::to_string(s) + std::to_string(b) + "]" + std::to_string(s * 10 + b) + "\r\n";
    return text;
}

class TuningConstants : public ::testing::Test {
protected:
    FileTestDir tmp;
    void load_fixture(const char* styles, const char* slots) {
        const std::string text = fixture_text(styles, slots);
        tmp.write(
            "GAMEPLAY.RES",
            mvdata::archive_image({{"ALL", std::vector<uint8_t>(text.begin(), text.end())}}, false, "test"));
        game_play_res.free();
        game_play_res.load(tmp.path("GAMEPLAY.RES").c_str(), false);
    }
    void TearDown() override { game_play_res.free(); }
};
} // namespace

TEST_F(TuningConstants, EveryConstantTakesItsValueWithItsKind) {
    load_fixture("3", "5");
    load_unit_constants();
    load_staff_constants();
    int i = 1;
    for (std::span<const TuningConstant> list : {unit_constant_list(), staff_constant_list()})
        for (const TuningConstant& c : list)
            expect_value(c, i++);
    EXPECT_EQ(text_for(TuningKind::FLAG, index_of("!st-part")), "y");
    EXPECT_EQ(unit_constants.talk_any_group, 1);
    EXPECT_EQ(text_for(TuningKind::REAL_TO_BYTE, index_of("TMORALE")),
              std::to_string(index_of("TMORALE")) + ".9");
    EXPECT_EQ(staff_constants.base_morale, index_of("TMORALE"));
    EXPECT_EQ(unit_constants.noise_partition_distance, 100000 + index_of("EFFPATDI")); // beyond 16 bits

    for (int r = 0; r < UnitConstants::LOCAL_CLASS_COUNT; ++r)
        for (int c = 0; c < UnitConstants::VISIT_STAGE_COUNT; ++c)
            EXPECT_EQ(unit_constants.local_stage_minutes[r][c], (r + 1) * 10 + c + 1) << LOCAL[r] << c + 1;
    for (int r = 0; r < UnitConstants::TOURIST_CLASS_COUNT; ++r)
        for (int c = 0; c < UnitConstants::VISIT_STAGE_COUNT; ++c)
            EXPECT_EQ(unit_constants.tourist_stage_minutes[r][c], 100 + (r + 1) * 10 + c + 1)
                << TOURIST[r] << c + 1;
    EXPECT_EQ(unit_constants.model_style_count, 3);
    EXPECT_EQ(unit_constants.model_slot_count, 5);
    for (int s = 1; s <= 3; ++s)
        for (int b = 1; b <= 5; ++b)
            EXPECT_EQ(unit_constants.model_group_chance[s - 1][b - 1], s * 10 + b);

    // Fewer styles and slots read fewer keys; the rest of the table is cleared.
    load_fixture("2", "1");
    load_unit_constants();
    EXPECT_EQ(unit_constants.model_group_chance[0][0], 11);
    EXPECT_EQ(unit_constants.model_group_chance[1][0], 21);
    EXPECT_EQ(unit_constants.model_group_chance[0][1], 0);
    EXPECT_EQ(unit_constants.model_group_chance[2][0], 0);
}

// More styles or slots than the 3 x 5 table holds are cut to it: no key outside it is asked
// for and nothing is written past it.
TEST_F(TuningConstants, ModelCountsBeyondTheTableAreCutToIt) {
    load_fixture("9", "8");
    load_unit_constants();
    EXPECT_EQ(unit_constants.model_style_count, 3);
    EXPECT_EQ(unit_constants.model_slot_count, 5);
    EXPECT_EQ(unit_constants.model_group_chance[2][4], 35);
    // The field behind the table keeps its value.
    EXPECT_FLOAT_EQ(unit_constants.preparation_step_minutes, float(index_of("PREPARET")) + 0.25f);
}
