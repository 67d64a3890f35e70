// A restaurant's saved record: the block at its fixed offsets, the nine lists and the script's
// name round-trip; a record cut short, with a list running past its bytes, a script slot other
// than 1 or 0, or a script name without its end is refused with a message naming the file.
#include "core/CallLog.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "platform/MessageBox.h"

#include "tables/AiFirmScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The bytes before the block: the world object, the occupier, the matrix, the building's own
// block and its (empty) upgrade list.
constexpr size_t BUILDING_RECORD = 32 + 13 + 64 + 32 + 32;
constexpr size_t LIST_HEADER = 32;

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void fill(Firm& f) {
    f.recno = 4;
    f.occupier_type = OCCUPIER_FIRM;
    f.kind = 2;
    f.top_storey = 2;
    f.ai_marker = 255;
    std::strcpy(f.name, "Harbour Grill");
    f.name_id = 2;
    f.group_recno = 2;
    f.closing_time = 1320;
    f.food_rating_history[119] = 81.5f;
    f.account.line_history[12][0] = -3;
    f.open_for_business = -1;
    f.opening_state = 3;
    f.nearest_perform_group = 9;
    for (int16_t n : {5, 6})
        id_list_add(f.floors, n);
    for (int16_t n : {11, 12, 13})
        id_list_add(f.units, n);
    id_list_add(f.messages, 21);
    id_list_add(f.performers, 9);
}

class Record : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::string write(Firm& f, const char* name = "SAVE.SAV") {
        File file;
        file.file_create(tmp.path(name).c_str());
        EXPECT_EQ(f.write(&file), 1);
        file.file_close();
        return tmp.path(name);
    }
    // Reads a record from those bytes into `f`; 1 on success.
    int32_t read(const std::vector<uint8_t>& bytes, Firm& f, int32_t* end = nullptr) {
        tmp.write("DAMAGED.SAV", bytes);
        File file;
        file.file_open(tmp.path("DAMAGED.SAV").c_str());
        const int32_t ok = f.read(&file);
        if (end) *end = file.file_pos();
        return ok;
    }
};
} // namespace

TEST_F(Record, TheRecordRoundTripsWithTheBlockAtItsOffsets) {
    Firm original;
    fill(original);
    call_log.start();
    original.attach_script("AIGRILL", 0);
    const std::vector<uint8_t> bytes = read_bytes(write(original));

    // The block: the name at 27, the script slot at 14910 holding 1, the group at 14915.
    const uint8_t* block = bytes.data() + BUILDING_RECORD;
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 27), "Harbour Grill");
    int32_t slot = 0, group = 0;
    std::memcpy(&slot, block + 14910, 4);
    std::memcpy(&group, block + 14915, 4);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(group, 9);
    const size_t lists = BUILDING_RECORD + 14919;
    const size_t names = lists + 9 * LIST_HEADER + (2 + 3 + 1 + 1) * 2;
    ASSERT_EQ(bytes.size(), names + 4 + 8);
    EXPECT_EQ(bytes[names], 8); // "AIGRILL" and its end
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[names + 4]), "AIGRILL");

    Firm loaded;
    call_log.start();
    int32_t end = 0;
    ASSERT_EQ(read(bytes, loaded, &end), 1);
    EXPECT_EQ(end, int32_t(bytes.size()));
    EXPECT_STREQ(loaded.get_name(), "Harbour Grill");
    EXPECT_EQ(loaded.recno, 4);
    EXPECT_EQ(loaded.ai_marker, 255);
    EXPECT_FLOAT_EQ(loaded.food_rating_history[119], 81.5f);
    EXPECT_FLOAT_EQ(loaded.account.line_history[12][0], -3);
    EXPECT_EQ(loaded.open_for_business, -1);
    EXPECT_EQ(loaded.opening_state, 3);
    EXPECT_EQ(loaded.units.count, 3);
    EXPECT_EQ(id_list_at(loaded.units, 3), 13);
    EXPECT_EQ(id_list_at(loaded.performers, 1), 9);
    // Loading re-creates the script without running it, links the door again and forgets
    // which group played.
    EXPECT_TRUE(call_log.lines().empty()) << call_log.lines()[0];
    EXPECT_EQ(loaded.nearest_perform_group, 0);
    ASSERT_NE(loaded.script, nullptr);
    EXPECT_EQ(loaded.script->base_name, "AIGRILL");

    // Written again, the building and the block are the same but for the forgotten group, and
    // the same script name ends the record.
    std::vector<uint8_t> again = read_bytes(write(loaded, "AGAIN.SAV"));
    ASSERT_EQ(again.size(), bytes.size());
    std::memcpy(again.data() + BUILDING_RECORD + 14915, &group, 4);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + std::ptrdiff_t(lists), again.begin()));
    EXPECT_TRUE(std::equal(bytes.end() - 12, bytes.end(), again.end() - 12));

    // Without a script the slot is 0 and no name follows.
    Firm plain;
    fill(plain);
    const std::vector<uint8_t> none = read_bytes(write(plain, "PLAIN.SAV"));
    std::memcpy(&slot, none.data() + BUILDING_RECORD + 14910, 4);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(none.size(), names);
}

TEST_F(Record, ADamagedRecordIsRefusedWithAMessageAndBuildsNothing) {
    Firm original;
    fill(original);
    original.attach_script("AIGRILL", 0);
    const std::vector<uint8_t> good = read_bytes(write(original));
    const size_t lists = BUILDING_RECORD + 14919;

    std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
    auto cut = [&](size_t at) {
        return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(at));
    };
    damaged.push_back({"inside the building", cut(40)});
    damaged.push_back({"inside the block", cut(BUILDING_RECORD + 5000)});
    // Each list boundary, and one byte into each list.
    const int32_t counts[9] = {2, 3, 0, 0, 0, 0, 0, 1, 1};
    size_t at = lists;
    for (int i = 0; i < 9; ++i) {
        damaged.push_back({"before list " + std::to_string(i + 1), cut(at)});
        damaged.push_back({"inside list " + std::to_string(i + 1), cut(at + 1)});
        at += LIST_HEADER + size_t(counts[i]) * 2;
    }
    damaged.push_back({"before the script name", cut(at)});
    damaged.push_back({"inside the script name", cut(at + 6)});
    std::vector<uint8_t> long_list = good;
    const int32_t huge = 30000;
    std::memcpy(&long_list[lists + LIST_HEADER + 4 + 12], &huge, 4); // the unit list's count
    std::memcpy(&long_list[lists + LIST_HEADER + 4], &huge, 4);      // and capacity
    damaged.push_back({"a list longer than the bytes left", long_list});
    std::vector<uint8_t> slot_two = good;
    slot_two[BUILDING_RECORD + 14910] = 2;
    damaged.push_back({"a script slot of 2", slot_two});
    std::vector<uint8_t> no_end = good;
    no_end.back() = 'X';
    damaged.push_back({"a script name without its end", no_end});
    std::vector<uint8_t> long_name = good;
    long_name[at] = 40;
    long_name.resize(at + 4 + 40, 'A');
    damaged.push_back({"a script name longer than a name", long_name});

    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        platform_message_box_reset_log();
        Firm f;
        EXPECT_EQ(read(bytes, f), 0);
        EXPECT_EQ(platform_message_box_shown_count(), 1);
        EXPECT_NE(platform_message_box_last_text().find("DAMAGED.SAV"), std::string::npos);
        EXPECT_STREQ(f.get_name(), "");
        EXPECT_EQ(f.script, nullptr);
        EXPECT_EQ(f.units.count, 0);
        EXPECT_EQ(f.live, 0);
    }
}
