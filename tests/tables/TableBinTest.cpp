// The cached binary copy: which of the copy and the data set a table loads from, when the
// copy is written anew, and that a copy cut short is never taken as current.
#include "TableFixture.h"
#include "core/TableBin.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {
namespace fs = std::filesystem;
// Shows which of two sources fills a table by giving them different contents: the data set holds
// APPLE and PEAR, the planted copy only KIWI. The fixture writes and opens the set in a scratch
// folder. Each case then plants a copy of a chosen age, sets the marker files and calls init, and
// the first record's code tells the source. The copy's bytes before and after tell whether it was
// written anew.
const char* const BIN = "RESOURCE\\FRUIT.BIN";

// The fruit table with a copy of its own layout: the record count, then the records.
class CachedFruitRes : public FruitRes {
public:
    void init() {
        TableBin::init_table(
            BIN, [this](const uint8_t* bytes, int32_t size) { return read_bin(bytes, size); },
            [this] { load(); }, [this] { return bin_image(); });
        loaded = 1;
    }
    bool read_bin(const uint8_t* bytes, int32_t size) {
        int32_t count = 0;
        if (size < int32_t(sizeof count)) return false;
        std::memcpy(&count, bytes, sizeof count);
        // The count must be known non-negative before it is cast to size_t, where -1 would become
        // a huge number. The size must match exactly, so a one-record copy short by 3 bytes is
        // refused. Both tests come before deinit, so a refused copy leaves the held records alone.
        if (count < 0 || size != int32_t(sizeof count + size_t(count) * sizeof(FruitRecord))) return false;
        deinit();
        rec_count = int16_t(count);
        rec_array =
            static_cast<FruitRecord*>(mem_alloc_zero((count ? size_t(count) : 1) * sizeof(FruitRecord)));
        std::memcpy(rec_array, bytes + sizeof count, size_t(count) * sizeof(FruitRecord));
        return true;
    }
    // The inverse of read_bin: a four-byte count, then the records as they lie in memory, padding
    // included. A change of layout here needs the same change there.
    std::vector<uint8_t> bin_image() const {
        const int32_t count = rec_count;
        std::vector<uint8_t> out(sizeof count + size_t(count) * sizeof(FruitRecord));
        std::memcpy(out.data(), &count, sizeof count);
        std::memcpy(out.data() + sizeof count, rec_array, size_t(count) * sizeof(FruitRecord));
        return out;
    }
};

class TableBin_ : public TableFolder {
protected:
    CachedFruitRes fruit;

    void SetUp() override {
        TableFolder::SetUp();
        write_set({{"FRUIT", table_of(std::string(FRUIT_COLUMNS) + "APPLE,Apple,1,1,1\nPEAR,Pear,2,2,2\n")}});
        open_set();
    }
    void TearDown() override {
        fruit.deinit();
        TableFolder::TearDown();
    }
    // A copy that says "from the copy": one record, KIWI.
    std::vector<uint8_t> kiwi_copy() const {
        CachedFruitRes kiwi;
        kiwi.rec_count = 1;
        kiwi.rec_array = static_cast<FruitRecord*>(mem_alloc_zero(sizeof(FruitRecord)));
        std::strcpy(kiwi.rec_array->code, "KIWI");
        kiwi.rec_array->number = 1;
        return kiwi.bin_image();
    }
    void set_time(const std::string& name, int seconds_from_now) {
        fs::last_write_time(tmp.path(name),
                            fs::file_time_type::clock::now() + std::chrono::seconds(seconds_from_now));
    }
};
} // namespace

TEST_F(TableBin_, TheCopyIsTakenOnlyWhileCurrentAndWrittenWhenAsked) {
    enum Age { NONE, OLDER, EQUAL, NEWER, TRUNCATED };
    struct Case {
        Age copy;
        bool regen, gen;
        bool from_copy; // else from the data set
        bool rewritten; // the copy afterwards holds the data set's records
    };
    // REGENBIN alone makes a current copy go unused yet leaves its bytes as they were; only
    // together with GENBIN is it replaced. GENBIN alone keeps a current copy and writes one where
    // it is missing, older or cut short.
    const Case cases[] = {
        {NONE, false, false, false, false},    {NONE, false, true, false, true},
        {OLDER, false, false, false, false},   {OLDER, false, true, false, true},
        {OLDER, true, true, false, true},      {EQUAL, false, false, true, false},
        {EQUAL, false, true, true, false},     {EQUAL, true, false, false, false},
        {EQUAL, true, true, false, true},      {NEWER, false, false, true, false},
        {NEWER, false, true, true, false},     {NEWER, true, false, false, false},
        {NEWER, true, true, false, true},      {TRUNCATED, false, false, false, false},
        {TRUNCATED, false, true, false, true},
    };
    const std::vector<uint8_t> kiwi = kiwi_copy();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "copy " << c.copy << ", REGENBIN " << c.regen << ", GENBIN " << c.gen);
        // The cases share one folder, so the copy and markers of the case before must go first.
        // Removing a file that is not there is no error.
        fs::remove(tmp.path("RESOURCE/FRUIT.BIN"));
        fs::remove(tmp.path("REGENBIN.SYS"));
        fs::remove(tmp.path("GENBIN.SYS"));
        // With the set 100 seconds back, an older copy at -200 and a newer one at 0 both differ
        // from it by about 100 seconds, well beyond file time rounding.
        set_time("RESOURCE/STD.SET", -100);
        if (c.copy != NONE) {
            std::vector<uint8_t> bytes = kiwi;
            // Given the set's own time below, this copy counts as current by age, so only its size
            // can get it refused.
            if (c.copy == TRUNCATED) bytes.resize(bytes.size() - 3);
            tmp.write("RESOURCE/FRUIT.BIN", bytes);
            // The time is copied from the file, since a second set_time call would start from a
            // later now() and miss equality.
            if (c.copy == EQUAL || c.copy == TRUNCATED)
                fs::last_write_time(tmp.path("RESOURCE/FRUIT.BIN"),
                                    fs::last_write_time(tmp.path("RESOURCE/STD.SET")));
            else
                set_time("RESOURCE/FRUIT.BIN", c.copy == OLDER ? -200 : 0);
        }
        if (c.regen) tmp.write_text("REGENBIN.SYS", "");
        if (c.gen) tmp.write_text("GENBIN.SYS", "");
        const std::vector<uint8_t> before = tmp.read("RESOURCE/FRUIT.BIN");

        fruit.init();
        ASSERT_GE(fruit.rec_count, 1);
        EXPECT_STREQ(fruit.get_unchecked(1)->code, c.from_copy ? "KIWI" : "APPLE");
        EXPECT_EQ(fruit.rec_count, c.from_copy ? 1 : 2);
        if (c.rewritten)
            EXPECT_EQ(tmp.read("RESOURCE/FRUIT.BIN"), fruit.bin_image());
        else
            EXPECT_EQ(tmp.read("RESOURCE/FRUIT.BIN"), before);
        EXPECT_FALSE(fs::exists(tmp.path("RESOURCE/FRUIT.BIN.TMP")));
    }
}

// A fresh copy read back fills the table as the data set did.
TEST_F(TableBin_, AWrittenCopyReadsBackAsTheDataSet) {
    tmp.write_text("GENBIN.SYS", "");
    fruit.init();
    fs::remove(tmp.path("GENBIN.SYS"));
    EXPECT_TRUE(TableBin::is_bin_current(BIN));
    game_set.deinit(); // the copy alone must serve
    CachedFruitRes again;
    again.init();
    ASSERT_EQ(again.rec_count, 2);
    EXPECT_STREQ(again.get_unchecked(2)->code, "PEAR");
    EXPECT_EQ(again.get_unchecked(2)->amount, 2);
    // The records were stored and read as raw bytes, so even the padding must match.
    EXPECT_EQ(std::memcmp(again.rec_array, fruit.rec_array, 2 * sizeof(FruitRecord)), 0);
}
