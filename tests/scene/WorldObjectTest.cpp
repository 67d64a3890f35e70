/*
 * Checks WorldObject: the defaults its type code selects, its angles and position, and its record
 * on disk. Draw distances come from a View3D whose fields are set by hand, so no device or scene
 * is needed. The record tests write real files in a temporary folder and read them back through
 * File, plain or framed with a size word before each field. A read either takes the whole record
 * or leaves the object untouched.
 */
#include "core/File.h"
#include "core/FileTestDir.h"
#include "scene/DrawSwitches.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

TEST(WorldObject, FreshObjectTakesTheGeneralDefaults) {
    WorldObject o;
    EXPECT_EQ(o.type, 0);
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.scale, 0);
    EXPECT_EQ(o.get_render_pass(), 1);
    EXPECT_EQ(o.is_type_enabled(), 1);
    // The general default accepts a null view, so it cannot depend on one.
    EXPECT_EQ(o.can_draw_in_view(nullptr, 1), 1);
    EXPECT_EQ(o.note_drawn(0), 0);
    EXPECT_EQ(o.note_drawn(1), 1);
    View3D view;
    view.draw_distance = 500;
    float d = 0;
    // The return value says whether the object fades, and the distance comes back through the
    // pointer.
    EXPECT_EQ(o.get_fade_distance(&view, &d), 1);
    EXPECT_EQ(d, 500);
}

TEST(WorldObject, TypeCodesDecideTheDefaults) {
    View3D view;
    view.draw_distance = 500;
    view.kind_draw_distance = 300;
    view.adaptive_distance = 200;
    // Draw distances 500, 300 and 200 differ so that each result shows which field was read. Types
    // 10 and 18 use the kind distance, or the adaptive one when that is on; the other rows stay at
    // 500. Type 7 answers 0 for fading but still fills in the distance.
    struct Case {
        int32_t type;
        int32_t pass;
        uint8_t enabled;
        int32_t fades;
        float distance, adaptive_distance;
    } cases[] = {
        {2, 3, 1, 1, 500, 500},  {7, 1, 1, 0, 500, 500},  {10, 1, 1, 1, 300, 200},
        {18, 1, 0, 1, 300, 200}, {19, 3, 1, 1, 500, 500}, {40, 1, 1, 1, 500, 500},
    };
    for (const Case& c : cases) {
        WorldObject o;
        o.type = c.type;
        EXPECT_EQ(o.get_render_pass(), c.pass) << c.type;
        EXPECT_EQ(o.is_type_enabled(), c.enabled) << c.type;
        float d = 0;
        // The view is shared by all rows, so the flag left at 1 by the previous row has to be
        // cleared first.
        view.adaptive = 0;
        EXPECT_EQ(o.get_fade_distance(&view, &d), c.fades) << c.type;
        EXPECT_EQ(d, c.distance) << c.type;
        view.adaptive = 1;
        o.get_fade_distance(&view, &d);
        EXPECT_EQ(d, c.adaptive_distance) << c.type;
    }
    WorldObject extra;
    extra.type = 7;
    draw_sector_extras = 0;
    EXPECT_EQ(extra.is_type_enabled(), 0);
    // The switch is global, so it is put back for tests that run later in the same process.
    draw_sector_extras = 1;
}

TEST(WorldObject, AnglesAreKeptUnwrapped) {
    WorldObject o;
    o.set_h_dir(std::numbers::pi_v<float>);
    EXPECT_NEAR(o.get_h_dir_degree(), 180.0f, 1e-4f);
    // 7.0 is more than a full turn of about 6.283 and must come back unreduced.
    o.set_v_dir(7.0f);
    EXPECT_EQ(o.get_v_dir(), 7.0f);
    o.set_r_dir(-0.5f);
    EXPECT_EQ(o.get_r_dir(), -0.5f);
    o.place_at(1, 2, 3);
    D3DVECTOR p;
    EXPECT_EQ(o.get_position(&p), &p);
    EXPECT_EQ(p.z, 3);
}

TEST(WorldObject, TurnToPoint) {
    WorldObject o;
    o.set_position(5, 5, 0);
    EXPECT_NEAR(o.get_turn_to_point(6, 5), 0.0f, 1e-6f); // straight ahead
    // The turn is the heading minus the bearing of the point: 0 - 90 degrees here, and 90 - 0 in
    // the last check.
    EXPECT_NEAR(o.get_turn_to_point(5, 6), -std::numbers::pi_v<float> / 2, 1e-5f);
    // The object's own position has no bearing, so the answer is 0.
    EXPECT_EQ(o.get_turn_to_point(5, 5), 0.0f);
    o.set_h_dir(std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(o.get_turn_to_point(6, 5), std::numbers::pi_v<float> / 2, 1e-5f);
}

TEST(WorldObject, RecordRoundTripsBitForBitAndAShortReadFails) {
    FileTestDir dir;
    const std::string name = dir.path("obj.bin");
    WorldObject a;
    a.type = 19;
    a.set_position(1.5f, -2.25f, 1e-30f);
    a.set_h_dir(7.0f);
    // Negative zero equals zero in a float comparison, so only the byte comparison below can tell
    // whether its sign was kept.
    a.set_v_dir(-0.0f);
    a.set_r_dir(3.0f);
    a.set_scale(0.1f);
    {
        // The inner scope destroys the writing File before the same path is opened for reading.
        File f;
        ASSERT_TRUE(f.file_create(name.c_str(), 0));
        EXPECT_EQ(a.write(&f), 1);
        EXPECT_EQ(f.file_pos(), WorldObject::RECORD_SIZE);
    }
    WorldObject b;
    {
        File f;
        ASSERT_TRUE(f.file_open(name.c_str(), 0));
        EXPECT_EQ(b.read(&f), 1);
    }
    // Comparing from type onward works because the fields lie in memory in one run, in record
    // order.
    EXPECT_EQ(std::memcmp(&a.type, &b.type, WorldObject::RECORD_SIZE), 0);

    dir.write_text("short.bin", std::string(20, '\1'));
    WorldObject c;
    File f;
    ASSERT_TRUE(f.file_open(dir.path("short.bin").c_str(), 0));
    EXPECT_EQ(c.read(&f), 0);
    EXPECT_EQ(c.type, 0); // nothing taken from a cut record
}

// A framed record whose fields carry other size words than 4 (0 "as many as asked", a short
// one zero-filled, a long one cut) reads the same through a buffer as from a plain file, and
// so does every cut-off copy of a plain record: refused, with nothing taken.
TEST(WorldObject, FramedRecordReadsAlikeThroughABufferWhateverItsSizeWords) {
    FileTestDir dir;
    // Writes a size word, low byte first, and then held bytes, which may differ from what the size
    // says. The first four come from the value, low byte first; further ones are 0x5A filler that
    // must not reach the object.
    auto field = [](std::vector<uint8_t>& out, uint16_t size, uint32_t value, uint32_t held) {
        out.push_back(uint8_t(size)), out.push_back(uint8_t(size >> 8));
        for (uint32_t k = 0; k < held; ++k)
            out.push_back(k < 4 ? uint8_t(value >> (8 * k)) : 0x5A);
    };
    std::vector<uint8_t> plain, odd;
    for (uint32_t k = 0; k < 8; ++k)
        field(plain, 4, 0x01020304u * (k + 1), 4);
    field(odd, 0, 19, 4);          // type 19 as the writer spells a long record
    field(odd, 2, 0x3FC0AAAAu, 2); // x: the low half, the rest zero
    field(odd, 6, 0x40000000u, 6); // y = 2, two bytes past it skipped
    // The five remaining fields, z, the three angles and the scale, are all 1.0.
    for (uint32_t k = 0; k < 5; ++k)
        field(odd, 4, 0x3F800000u, 4);
    const uint8_t marker[6] = {4, 0, 0xEF, 0xBE, 0xAD, 0xDE};
    odd.insert(odd.end(), marker, marker + 6);
    dir.write("odd.bin", odd);

    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "plain");
        File f;
        ASSERT_TRUE(f.file_open(dir.path("odd.bin").c_str(), 0, 1));
        if (buffered) f.set_buffered_from_start(false);
        WorldObject o;
        ASSERT_EQ(o.read(&f), 1);
        EXPECT_EQ(o.type, 19);
        uint32_t bits_x, bits_y;
        std::memcpy(&bits_x, &o.x, 4);
        std::memcpy(&bits_y, &o.y, 4);
        EXPECT_EQ(bits_x, 0xAAAAu);
        EXPECT_EQ(bits_y, 0x40000000u);
        EXPECT_EQ(o.scale, 1.0f);
        // This reads four raw bytes without framing: the marker's size word 04 00 and then EF BE,
        // which make 0xBEEF0004. A record that ended one byte early or late would give another
        // number.
        EXPECT_EQ(uint32_t(f.file_get_long()), 0xBEEF0004u); // the record ended where its fields did

        // Cuts run from 0 to 47 bytes. From 6 bytes on the type field is complete, yet the marker
        // value 5 must remain, so a reader may not store fields as they arrive.
        for (size_t cut = 0; cut < plain.size(); ++cut) {
            dir.write("cut.bin", std::vector<uint8_t>(plain.begin(), plain.begin() + ptrdiff_t(cut)));
            File c;
            ASSERT_TRUE(c.file_open(dir.path("cut.bin").c_str(), 0, 1));
            if (buffered) c.set_buffered_from_start(false);
            WorldObject w;
            w.type = 5;
            EXPECT_EQ(w.read(&c), 0) << cut;
            EXPECT_EQ(w.type, 5) << cut;
        }
    }
}
