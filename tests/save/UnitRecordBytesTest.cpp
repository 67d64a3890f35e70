// Whole unit records, byte for byte as they sit in the people's saved section: for one unit of
// each role, the world object, the 1,027-byte unit block with the fields at their fixed
// offsets, the path steps, the morph instance behind its length, the custom-animation counters
// and the inventory list, then the role's own block. The expected bytes are laid out here field
// by field from the record's layout, never from the writer's structures.
#include "SectionKit.h"

#include "item/InventoryArray.h"
#include "item/ModelRes.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPerformer.h"
#include "people/UnitPlayer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "people/UnitStaff.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using section_kit::Bytes;

namespace {

// A block of `size` zero bytes with values put at their offsets.
struct RecordBlock {
    std::vector<uint8_t> b;
    explicit RecordBlock(size_t size) : b(size, 0) {}
    template <class T> RecordBlock& at(size_t offset, T v) {
        b.at(offset + sizeof v - 1);
        std::memcpy(b.data() + offset, &v, sizeof v);
        return *this;
    }
};

// One role: the unit made with its own fields set, and its block as the section holds it.
struct RoleCase {
    const char* name;
    int16_t type;
    std::function<Unit*()> make;
    std::function<void(Bytes&)> role_bytes;
};

// The staff figures every staff role carries, and their 43 bytes: the 39 of the staff block,
// then the skill progress.
void set_staff_figures(UnitStaff* u) {
    u->hire_date = 100, u->age = 30, u->salary = 1200, u->morale_factor = 1.5f, u->skill = 61.5f;
    u->grade = 450, u->last_update_time = 600, u->morale = 70, u->target_morale = 80;
    u->popularity = 55, u->wages_due = 12.5f, u->skill_progress = 42.25f;
}
std::vector<uint8_t> staff_figure_bytes() {
    return RecordBlock(43)
        .at<int32_t>(2, 100)
        .at<int8_t>(6, 30)
        .at<int32_t>(7, 1200)
        .at(11, 1.5f)
        .at(15, 61.5f)
        .at<int16_t>(19, 450)
        .at(22, 600.0f)
        .at(26, 70.0f)
        .at(30, 80.0f)
        .at<int8_t>(34, 55)
        .at(35, 12.5f)
        .at(39, 42.25f)
        .b;
}

class UnitRecordBytes : public ::testing::Test {
protected:
    section_kit::Stream s;

    void SetUp() override {
        // Bodies and heads 1 to 3 of model class 2: the looks below are in range.
        for (int16_t n = 1; n <= 3; ++n) {
            UnitBody& b = model_res.bodies.emplace_back();
            b.recno = n, b.model_class = 2;
            UnitHead& h = model_res.heads.emplace_back();
            h.recno = n, h.model_class = 2;
        }
    }
    void TearDown() override {
        section_kit::end_companies_and_people();
        inventory_array.free_all();
        model_res.bodies.clear();
        model_res.heads.clear();
    }

    // The fields every unit of the fixture shares; its slot sets its place and its stock.
    static void set_unit_fields(Unit* u, int32_t slot) {
        u->WorldObject::type = 50;
        u->WorldObject::x = 1.5f, u->WorldObject::y = 2.5f, u->WorldObject::z = 3.5f;
        u->h_dir = 0.25f, u->scale = 1;
        u->character_id = 3, u->floor_recno = 2, u->room_recno = 1, u->flags = Unit::FLAG_SHADOW;
        u->appearance.model_class = 2, u->appearance.head = 2, u->appearance.body = 3;
        u->actor_recno = 40, u->actor_aux = 41, u->actor_refresh_time = 900;
        u->anim_action = 288, u->prev_anim_action = 30;
        u->task.task_id = 5;
        u->use_item = 6, u->carried_item_1 = 9, u->partner_recno = 4;
        u->x = float(slot * 16), u->y = 32, u->z = 0;
        u->walk_x16 = int16_t(slot * 16), u->walk_y16 = 32;
        u->morphs.assign(Unit::MORPH_INSTANCE_SIZE, uint8_t(0x40 + slot));
        u->cani_counters = {0x00020000 + slot};
        u->path_points = {0x00050006, 0x00070000 + slot};
        u->path_capacity = 2;
        u->waypoint_count = 1;
        u->add_inventory_item(1, int16_t(slot), 2.0f, 1, 3.5f);
    }

    // The same unit as the record holds it: the views' words at 35, 39 and 826 and the actions
    // whose clips the body actor last started, at 977 and 981, cleared, as a load leaves them.
    static std::vector<uint8_t> unit_bytes(int32_t slot, int16_t type, int16_t stock_entry) {
        Bytes e;
        e.chunk_of<int32_t>(50);
        for (float f : {1.5f, 2.5f, 3.5f, 0.25f, 0.0f, 0.0f, 1.0f})
            e.chunk_of(f);
        RecordBlock block(1027);
        block.at<int16_t>(0, int16_t(slot))
            .at<int16_t>(2, type)
            .at<int16_t>(4, 3)
            .at<int16_t>(6, 2)
            .at<int16_t>(8, 1)
            .at<uint8_t>(11, Unit::FLAG_SHADOW)
            .at<int16_t>(13, 2)
            .at<int16_t>(17, 2)
            .at<int16_t>(21, 3)
            .at<int32_t>(31, 0) // no animation tables: no animation set
            .at<int32_t>(35, 0)
            .at<int32_t>(39, 0)
            .at<int32_t>(89, 5)       // the task's id
            .at<int32_t>(187, 6)      // the item in use
            .at<int32_t>(479, 9)      // the first carried item
            .at<int16_t>(487, 4)      // the partner
            .at(503, float(slot * 16)) // x, y, z
            .at(507, 32.0f)
            .at<int32_t>(816, 1) // one morph instance
            .at<int16_t>(820, 1)
            .at<int32_t>(826, 0)
            .at<int16_t>(830, int16_t(slot * 16))
            .at<int16_t>(832, 32)
            .at<int32_t>(962, 1) // one custom-animation counter
            .at<int16_t>(966, 1)
            .at<int32_t>(996, 1) // two path steps
            .at<int16_t>(1000, 2)
            .at<int8_t>(1026, 1);
        e.chunk(block.b.data(), block.b.size());
        const int32_t path[] = {0x00050006, 0x00070000 + slot};
        e.chunk(path, sizeof path);
        const std::vector<uint8_t> morph(714, uint8_t(0x40 + slot));
        e.chunk_of<int32_t>(714).chunk(morph.data(), morph.size());
        e.chunk_of<int32_t>(0x00020000 + slot);
        e.dyn_array(10, 10, 1, 1, 2, &stock_entry);
        return e.b;
    }

    static std::vector<RoleCase> roles() {
        std::vector<RoleCase> r;
        r.push_back({"customer", 1,
                     [] {
                         auto* u = static_cast<UnitCustomer*>(UnitArray::create_unit(1));
                         u->first_name_id = 17, u->last_name_id = 23, u->script_state = 2;
                         u->arrival_time = 480.5f, u->paid_amount = 42.5f, u->visitor_id = 6;
                         const int16_t opinions[] = {7, 3};
                         u->opinions.add(&opinions[0]), u->opinions.add(&opinions[1]);
                         return u;
                     },
                     [](Bytes& e) {
                         RecordBlock part(621);
                         part.at<int16_t>(8, 17)
                             .at<int16_t>(10, 23)
                             .at<int8_t>(12, 2)
                             .at(13, 480.5f)
                             .at<int32_t>(591, 6)
                             .at(599, 42.5f);
                         // A new customer's 17 order items are not scored yet: -1 in the last
                         // of their 14 bytes.
                         for (size_t item = 0; item < 17; ++item)
                             part.at<int8_t>(93 + item * 14 + 13, -1);
                         const int16_t opinions[] = {7, 3};
                         e.chunk(part.b.data(), part.b.size()).dyn_array(20, 20, 2, 2, 2, opinions);
                     }});
        r.push_back({"chef", 2,
                     [] {
                         auto* u = static_cast<UnitChef*>(UnitArray::create_unit(2));
                         set_staff_figures(u);
                         u->order_stamp = 12345.5f, u->cooking_order_id = 4, u->is_master = 1;
                         u->apprentice_ids[0] = 7, u->apprentice_count = 1, u->fame = 77;
                         u->preferred_appliance[2] = 19, u->cuisine_skill[5][14] = 33;
                         u->recipe_skills = {{4, 12.5f}, {9, 80}};
                         u->add_award("Spoon");
                         return u;
                     },
                     [](Bytes& e) {
                         const std::vector<uint8_t> staff = staff_figure_bytes();
                         const std::vector<uint8_t> part = RecordBlock(462)
                                                               .at(4, 12345.5f)
                                                               .at<int16_t>(8, 4)
                                                               .at<uint8_t>(10, 1)
                                                               .at<int16_t>(11, 1) // one text
                                                               .at<int32_t>(14, 7)
                                                               .at<int32_t>(26, 1)
                                                               .at<int32_t>(30, 1) // its slot is taken
                                                               .at<int32_t>(78, 77)
                                                               .at<int32_t>(82 + 2 * 4, 19)
                                                               .at(102 + (5 * 15 + 14) * 4, 33.0f)
                                                               .b;
                         const std::vector<uint8_t> first = RecordBlock(6).at<int16_t>(0, 4).at(2, 12.5f).b;
                         const std::vector<uint8_t> second = RecordBlock(6).at<int16_t>(0, 9).at(2, 80.0f).b;
                         // Each skill a 6-byte chunk; the text a bare length of 6 and its 6 bytes.
                         e.chunk(staff.data(), staff.size())
                             .chunk(part.data(), part.size())
                             .chunk_of<int16_t>(2)
                             .chunk(first.data(), 6)
                             .chunk(second.data(), 6)
                             .raw32(6)
                             .chunk("Spoon", 6);
                     }});
        r.push_back({"captain", 5,
                     [] {
                         auto* u = static_cast<UnitCaptain*>(UnitArray::create_unit(5));
                         set_staff_figures(u);
                         u->assigned_floor = 2;
                         return u;
                     },
                     [](Bytes& e) {
                         const std::vector<uint8_t> staff = staff_figure_bytes();
                         const uint16_t present = 1;
                         e.chunk(staff.data(), staff.size()).raw(&present, 2).chunk_of<int16_t>(2);
                     }});
        r.push_back({"server", 7,
                     [] {
                         auto* u = static_cast<UnitServer*>(UnitArray::create_unit(7));
                         set_staff_figures(u);
                         u->set_carry_capacity(3);
                         u->carry_list[0] = CarryEntry{250.5f, 8, CarryEntry::TAKEN};
                         u->carry_count = 1;
                         u->assigned_storey = 1;
                         return u;
                     },
                     [](Bytes& e) {
                         const std::vector<uint8_t> staff = staff_figure_bytes();
                         const std::vector<uint8_t> part =
                             RecordBlock(10).at<int32_t>(0, 1).at<int16_t>(4, 1).at<int16_t>(6, 3).at<int16_t>(8, 1).b;
                         const std::vector<uint8_t> entry =
                             RecordBlock(10).at(0, 250.5f).at<int16_t>(4, 8).at<int32_t>(6, CarryEntry::TAKEN).b;
                         e.chunk(staff.data(), staff.size()).chunk(part.data(), 10).chunk(entry.data(), 10);
                     }});
        r.push_back({"kitchen porter", 9,
                     [] {
                         auto* u = static_cast<UnitPorter*>(UnitArray::create_unit(9));
                         set_staff_figures(u);
                         u->set_carry_capacity(2); // a list with nothing in it
                         u->washing_count = 3, u->preferred_wash_item = 11, u->last_counter_item = 12;
                         u->last_lift_item = 13, u->job_mode = 2, u->job_mode_time = 5000;
                         return u;
                     },
                     [](Bytes& e) {
                         const std::vector<uint8_t> staff = staff_figure_bytes();
                         const std::vector<uint8_t> part = RecordBlock(27)
                                                               .at<int32_t>(0, 1)
                                                               .at<int16_t>(4, 0)
                                                               .at<int16_t>(6, 2)
                                                               .at<int16_t>(8, 3)
                                                               .at<int32_t>(10, 11)
                                                               .at<int32_t>(14, 12)
                                                               .at<int32_t>(18, 13)
                                                               .at<uint8_t>(22, 2)
                                                               .at<int32_t>(23, 5000)
                                                               .b;
                         // The list exists: its chunk follows, empty.
                         e.chunk(staff.data(), staff.size()).chunk(part.data(), 27).chunk(nullptr, 0);
                     }});
        r.push_back({"receptionist", 11,
                     [] {
                         auto* u = static_cast<UnitStaff*>(UnitArray::create_unit(11));
                         set_staff_figures(u);
                         return u;
                     },
                     [](Bytes& e) {
                         const std::vector<uint8_t> staff = staff_figure_bytes();
                         e.chunk(staff.data(), staff.size()).chunk(nullptr, 0);
                     }});
        r.push_back({"avatar", 12,
                     [] {
                         auto* u = static_cast<UnitPlayer*>(UnitArray::create_unit(12));
                         u->is_contest_unit = 1, u->cooking_minutes = 2.5f, u->player_view = 1, u->staff_link = 2;
                         u->cont_chef = 5, u->cont_team = -1, u->cont_member = 2, u->cont_act = 96;
                         u->set_display_name("Ada");
                         return u;
                     },
                     [](Bytes& e) {
                         // The contest fields at 302 to 311; the avatar's own figures in the
                         // first bytes of the unsaved script's name; the script's words empty.
                         const std::vector<uint8_t> part = RecordBlock(312)
                                                               .at<uint8_t>(0, 1)
                                                               .at(1, 2.5f)
                                                               .at<uint8_t>(5, 1)
                                                               .at<int32_t>(6, 2)
                                                               .at<char>(269, 'A')
                                                               .at<char>(270, 'd')
                                                               .at<char>(271, 'a')
                                                               .at<int16_t>(302, 5)
                                                               .at<int16_t>(304, -1)
                                                               .at<int16_t>(306, 2)
                                                               .at<int32_t>(308, 96)
                                                               .b;
                         e.chunk(part.data(), part.size());
                     }});
        r.push_back({"performer", 14,
                     [] {
                         auto* u = static_cast<UnitPerformer*>(UnitArray::create_unit(14));
                         u->perform_group = 2, u->person = 4;
                         return u;
                     },
                     [](Bytes& e) { e.chunk(RecordBlock(4).at<int16_t>(0, 2).at<int16_t>(2, 4).b.data(), 4); }});
        return r;
    }
};
} // namespace

// One unit of each role in slots 1 to 8: the section is the slot count, per slot the filled
// flag, the type and the whole record, then the empty queue. Read back, the records are the
// same but for the views' words; saved again, the same bytes once more.
TEST_F(UnitRecordBytes, EachRoleWritesItsWholeRecordAtTheFixedOffsets) {
    const std::vector<RoleCase> cases = roles();
    std::vector<int16_t> stock;
    for (size_t n = 0; n < cases.size(); ++n) {
        const int32_t slot = int32_t(n + 1);
        Unit* u = cases[n].make();
        u->unit_type = uint8_t(cases[n].type);
        ASSERT_TRUE(unit_array.add_unit_at(u, slot)) << cases[n].name;
        set_unit_fields(u, slot);
        ASSERT_EQ(u->inventory.size(), 1u);
        stock.push_back(u->inventory[0]);
    }
    const auto expected = [&] {
        Bytes e;
        e.chunk_of<int16_t>(int16_t(cases.size()));
        for (size_t n = 0; n < cases.size(); ++n) {
            e.chunk_of<uint8_t>(0).chunk_of<int16_t>(cases[n].type);
            const std::vector<uint8_t> unit = unit_bytes(int32_t(n + 1), cases[n].type, stock[n]);
            e.raw(unit.data(), unit.size());
            cases[n].role_bytes(e);
        }
        return e.no_queue().b;
    };
    const auto write_units = [](File* f) { return write_unit_array_save(f); };
    const auto read_units = [](File* f) { return read_unit_array_save(f); };

    const std::vector<uint8_t> bytes = s.write(write_units);
    const std::vector<uint8_t> want = expected();
    ASSERT_EQ(bytes.size(), want.size());
    // The first differing byte names the record and its offset in it.
    for (size_t at = 0; at < bytes.size(); ++at)
        ASSERT_EQ(int(bytes[at]), int(want[at])) << "first difference at byte " << at;
    section_kit::corpus("records3", 22, "unit-roles", bytes);

    ASSERT_EQ(s.read(bytes, read_units), 1);
    ASSERT_EQ(unit_array.size(), int32_t(cases.size()));
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        const Unit* u = unit_array.get(int32_t(n + 1));
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(u->unit_type, cases[n].type);
        EXPECT_EQ(u->actor_recno, 0) << "the views make their actors again";
        EXPECT_EQ(u->anim_action, 0) << "the new actor's first clip starts anew";
    }
    const std::vector<uint8_t> again = s.write(write_units);
    EXPECT_EQ(again, want) << "a loaded game saves as the game it came from";
    ASSERT_EQ(s.read(again, read_units), 1);
    EXPECT_EQ(s.write(write_units), again) << "a second load and save changes nothing";
}
