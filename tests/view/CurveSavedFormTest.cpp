// The curve array's saved form read back from files laid out as its writer lays them out, and
// from files that frame the same records otherwise (a record longer than the reader asks for,
// no framing at all, a file cut short): every curve reads back the same or the read fails.
#include "core/File.h"
#include "view/Curve.h"
#include "view/CurveArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
const D3DVECTOR SF_P0 = {0, 0, 0}, SF_P1 = {10, 20, 0}, SF_P2 = {20, 20, 5}, SF_P3 = {30, 0, 5};

std::vector<uint8_t> saved_bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_saved_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class CurveSavedForm : public ::testing::Test {
protected:
    const std::string path = ::testing::TempDir() + "curve_saved_form.bin";

    void SetUp() override {
        curve_array.deinit();
        curve_array.add_bezier(SF_P0, SF_P1, SF_P2, SF_P3, 0, 0);
        curve_array.add_straight(SF_P0, SF_P3, 0, 0);
        const int16_t gone = curve_array.add_straight(SF_P1, SF_P2, 0, 0);
        curve_array.add_bezier(SF_P3, SF_P2, SF_P1, SF_P0, 0, 0);
        curve_array.del(gone); // an empty slot between them
    }
    void TearDown() override {
        curve_array.deinit();
        std::remove(path.c_str());
    }
    void write(int framed) {
        File f;
        ASSERT_TRUE(f.file_create(path.c_str(), 0, framed));
        f.set_buffered_from_start(true);
        ASSERT_TRUE(curve_array.write(&f));
        f.file_close();
        curve_array.deinit();
    }
    int32_t read(int framed) {
        File f;
        if (!f.file_open(path.c_str(), 0, framed)) return -1;
        f.set_buffered_from_start(false);
        return curve_array.read(&f);
    }
    static void expect_point(const D3DVECTOR& got, const D3DVECTOR& want, const char* what) {
        EXPECT_FLOAT_EQ(got.x, want.x) << what;
        EXPECT_FLOAT_EQ(got.y, want.y) << what;
        EXPECT_FLOAT_EQ(got.z, want.z) << what;
    }
    // The four slots as they were written.
    static void expect_curves_back() {
        ASSERT_EQ(curve_array.size(), 4);
        Curve* first = curve_array.get(1);
        Curve* line = curve_array.get(2);
        Curve* last = curve_array.get(4);
        ASSERT_TRUE(first && first->as_bezier());
        ASSERT_TRUE(line && line->as_straight());
        ASSERT_TRUE(last && last->as_bezier());
        EXPECT_EQ(curve_array.get(3), nullptr) << "the empty slot";
        expect_point(first->get_point(0.5f), {15, 15, 2.5f}, "the first Bezier's middle");
        expect_point(line->get_point(1), SF_P3, "the line's end");
        expect_point(last->get_point(1), SF_P0, "the last Bezier's end");
        EXPECT_EQ(last->id, 4);
        EXPECT_EQ(curve_array.add_straight(SF_P0, SF_P1, 0, 0), 3) << "the freed id comes back first";
    }
};

TEST_F(CurveSavedForm, FramedAndUnframedFilesReadBack) {
    for (int framed : {1, 0}) {
        SCOPED_TRACE(framed);
        SetUp();
        write(framed);
        EXPECT_EQ(read(framed), 1);
        expect_curves_back();
    }
}

// Every field comes back, those only the saved form carries too (selections, a city and a
// place not loaded now), and so do slots that straddle the edges of the reader's steps through
// its buffer and of the buffer itself: the loaded curves write the very bytes they were read
// from.
TEST_F(CurveSavedForm, LoadedCurvesWriteTheBytesTheyWereReadFrom) {
    for (int framed : {1, 0}) {
        SCOPED_TRACE(framed);
        SetUp();
        Curve* first = curve_array.get(1);
        first->start.selected = 1;
        first->as_bezier()->control_2.selected = 1;
        first->city_id = 7;
        curve_array.get(2)->end.selected = 1;
        curve_array.get(4)->place_id = 9;
        for (int i = 0; i < 1000; ++i) {
            const float f = float(i);
            if (i % 3)
                curve_array.add_bezier({f, 1, 2}, {f, 3, 4}, {f, 5, 6}, {f, 7, 8}, 0, 0);
            else
                curve_array.add_straight({f, 0, 1}, {f, 2, 3}, 0, 0);
            if (i % 97 == 0) curve_array.del(curve_array.size() - 1); // empty slots along the way
        }
        write(framed);
        const std::vector<uint8_t> saved = saved_bytes_of(path);
        ASSERT_GT(saved.size(), size_t(File::BUFFER_SIZE));
        ASSERT_EQ(read(framed), 1);
        write(framed);
        EXPECT_EQ(saved_bytes_of(path), saved);
    }
}

// The line's own record (no bytes) framed as a record of four: the reader asks for none and
// skips them; the curves around it read as laid out.
TEST_F(CurveSavedForm, ARecordFramedLongerIsSkippedAndTheRestReads) {
    write(1);
    std::vector<uint8_t> bytes = saved_bytes_of(path);
    // The count (2 + 2), the first slot (a Bezier: flag, kind, base and own record, each behind
    // its size word), then the line's flag, kind and base record: its own record's size word.
    const size_t bezier_slot = 3 + 3 + (2 + Curve::BASE_RECORD_SIZE) + (2 + BezierCurve::RECORD_SIZE);
    const size_t own_word = 4 + bezier_slot + 3 + 3 + (2 + Curve::BASE_RECORD_SIZE);
    ASSERT_LT(own_word + 2, bytes.size());
    ASSERT_EQ(bytes[own_word], 0);
    ASSERT_EQ(bytes[own_word + 1], 0);
    bytes[own_word] = 4;
    bytes.insert(bytes.begin() + std::ptrdiff_t(own_word + 2), {0xAA, 0xBB, 0xCC, 0xDD});
    put_saved_bytes(path, bytes);
    EXPECT_EQ(read(1), 1);
    expect_curves_back();
}

TEST_F(CurveSavedForm, AFileCutShortFails) {
    write(1);
    const std::vector<uint8_t> bytes = saved_bytes_of(path);
    for (size_t keep : {size_t(3), size_t(20), bytes.size() / 2, bytes.size() - 70, bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        put_saved_bytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(keep)));
        EXPECT_EQ(read(1), 0);
        curve_array.deinit();
    }
}
// Loaded curves live side by side in one block: one deleted, one added, and the array loaded
// again, larger than before, each curve reads back whole and goes cleanly with the array.
TEST_F(CurveSavedForm, LoadedCurvesDeletedAddedAndLoadedAgain) {
    write(1);
    ASSERT_EQ(read(1), 1);
    curve_array.del(1);
    EXPECT_EQ(curve_array.get(1), nullptr);
    EXPECT_EQ(curve_array.add_bezier(SF_P0, SF_P1, SF_P2, SF_P3, 0, 0), 1) << "the freed id comes back";
    for (int i = 0; i < 40; ++i)
        curve_array.add_straight(SF_P0, {float(i), 0, 0}, 0, 0);
    write(1);
    ASSERT_EQ(read(1), 1);
    ASSERT_EQ(curve_array.size(), 43) << "the empty slot 3 taken again, then 39 more";
    expect_point(curve_array.get(1)->get_point(0.5f), {15, 15, 2.5f}, "the Bezier added after the load");
    expect_point(curve_array.get(43)->get_point(1), {39, 0, 0}, "the last line's end");
    ASSERT_EQ(read(1), 1) << "a load over a loaded array";
    EXPECT_EQ(curve_array.size(), 43);
}
} // namespace
