// The saved-game file: header and marker bytes, the body's framing, the error texts, the
// autosave rules, the list of saved games and the guarantees that a failed or refused save
// or load never costs the player a file.
#include "core/DynArrayB.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/LzwCoder.h"
#include "core/Misc.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveArray.h"
#include "save/SaveFileIo.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "screens/front/LoadingProgress.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "support/TestPaths.h"
#include "tables/GamePlayRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_ERROR.h"
#include "tables/T_NEW.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// Kept at file scope because the observer below is a plain function without state of its own. The
// test that uses it sets it to zero first, so counts from an earlier run don't carry over.
int32_t load_steps = 0;
// Steps reported under another text are ignored, so the counter measures nothing but the load.
// That is also why it can be expected to stay at 0 while a game is being saved.
void count_load_step(const char* text) {
    if (std::strcmp(text, "Load Game") == 0) ++load_steps;
}

// Gives each test a temporary save folder and a known start for the global objects that saving and
// loading work on. GoogleTest builds a new fixture object per test, but game_file_array, sys,
// game_time and cur_game are shared by the whole process, so whatever SetUp or TearDown doesn't
// reset carries over to the next test.
class SavedGames : public ::testing::Test {
protected:
    FileTestDir dir;
    // Read while the fixture is constructed, before SetUp changes the directory, so TearDown can
    // go back to where the test program was started.
    std::filesystem::path here = std::filesystem::current_path();
    // Has the size of the global buffer, so the copies in SetUp and TearDown move the complete
    // contents, including what lies behind the terminating zero.
    char old_save_folder[sizeof save_folder] = {};

    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        t_error.load_text();
        t_new.load_text();
        t_basic.load_text();
        std::memcpy(old_save_folder, save_folder, sizeof save_folder);
        // Sends saves to the temporary folder: a save named SAVE\ONE.SAV then ends up where
        // disk("SAVE/ONE.SAV") and bytes("SAVE/ONE.SAV") look for it. The slash at the end is part
        // of the folder text.
        std::snprintf(save_folder, sizeof save_folder, "%s/", dir.dir.c_str());
        // No autosave belongs to the running game at the start. With a name left from an earlier
        // test, the first save would have an autosave to copy and the list counts would be off.
        autosave_file_name[0] = 0;
        game_file_array.init();
        game_file_array.clear_error();
        sys.view_mode = sys.prev_view_mode = VIEW_MODE_FRONT;
        // This date goes into the saves that the tests write. Tests move the clock to 1999 before
        // a load, so finding 2002 afterwards proves that the clock came from the file.
        game_time.set_date(2002, 3, 4);
        // The autosave test relies on this starting number: loading an autosave of scenario 3 has
        // to leave 4 behind.
        cur_game.scenario_id = 3;
        cur_game.campaign_id = 0;
    }
    void TearDown() override {
        game_file_array.free_all();
        game_file_array.clear_error();
        std::memset(game_file_array.folder, 0, sizeof game_file_array.folder);
        autosave_file_name[0] = 0;
        // The observer would otherwise stay installed and go on counting the loads of later tests.
        loading_progress.step_observer = nullptr;
        loading_progress.kind = 0;
        loading_progress.last_fade = -1;
        std::memcpy(save_folder, old_save_folder, sizeof save_folder);
        t_error.free();
        t_new.free();
        t_basic.free();
        game_play_res.free();
        std::filesystem::current_path(here);
    }

    std::string disk(const std::string& name) const { return dir.path(name); }
    std::vector<uint8_t> bytes(const std::string& name) const { return dir.read(name); }

    // A new entry of that name, saved with a title.
    GameFile* save_as(const char* name, const char* title = "Test") {
        // add returns the 1-based position that get expects. The entry belongs to the list, which
        // TearDown empties with free_all, so callers keep the pointer without deleting it.
        GameFile* entry = game_file_array.get(game_file_array.add(nullptr));
        std::strcpy(entry->file_name, name);
        // EXPECT is needed here rather than ASSERT, since the ASSERT macros return from the
        // function without a value and this one has to return the entry. A failed save is reported
        // and the test goes on.
        EXPECT_EQ(entry->save(title), 1) << GameFile::error_text();
        return entry;
    }
    // Loads through a local entry that is not in the list, so a file can be loaded without having
    // been listed or saved by the test. The error is cleared first because the first text set is
    // the one that stays; an old message would hide the one from this load.
    int32_t load_as(const char* name, int32_t retry = 0) {
        GameFile entry;
        std::strcpy(entry.file_name, name);
        game_file_array.clear_error();
        return entry.load(retry);
    }
    std::string error() const { return game_file_array.error_text; }
};

// Looks at each byte offset instead of walking the chunks, so it needs no knowledge of the section
// layouts. The six bytes are the length word 4 and the marker value, both with the low byte first.
// Writing the bound as i + 6 <= size keeps the unsigned arithmetic from wrapping when the buffer
// is shorter than a marker.
size_t count_markers(const std::vector<uint8_t>& b) {
    const uint8_t marker[6] = {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F};
    size_t n = 0;
    for (size_t i = 0; i + 6 <= b.size(); ++i)
        if (std::memcmp(&b[i], marker, 6) == 0) ++n;
    return n;
}

// Writes through the save's own framing into a file and reads it back with `read`.
template <class W, class R> bool round_trip(const std::string& path, W write, R read) {
    File out;
    // The conditions run from left to right and stop at the first failure, so nothing is written
    // to a file that didn't open. finish has to come before the file is opened again below, so
    // that the reader finds the complete output.
    if (!save_io::open(out, path, true, "x") || !write(&out) || !save_io::finish(out)) return false;
    File in;
    return save_io::open(in, path, false, "x") && read(&in);
}
} // namespace

TEST_F(SavedGames, HeaderAndMarkerHaveTheirGoldenBytes) {
    GameFile entry;
    // Each byte of the value is different, so the expected 8, 7, 6 down to 1 shows both the byte
    // order and that no byte is lost. The local time uses another range of digits, which would
    // reveal the two being swapped.
    entry.save_time = 0x0102030405060708ULL;
    entry.local_save_time = 0x1112131415161718ULL;
    entry.view_mode = 3;
    entry.prev_view_mode = 4;
    entry.game_day = 0x01020304;
    entry.minute_of_day = 1.0f;
    std::strcpy(entry.title, "T");
    std::strcpy(entry.company_name, "C");
    entry.company_colour = 0xFF102030;
    entry.scenario_number = 5;
    entry.campaign_number = 2;
    File out;
    ASSERT_TRUE(save_io::open(out, disk("h"), true, "h"));
    ASSERT_EQ(entry.write_header(&out), 1);
    const uint32_t marker = GameFile::MARKER;
    // file_write puts the length word in front of the value, so these four bytes take six in the
    // file, the same six that count_markers searches for.
    ASSERT_EQ(out.file_write(&marker, 4), 1);
    out.file_close();

    // Each chunk is a 16-bit length, low byte first, followed by its data: 4, 0 and then MSav, or
    // 8, 0 and then the eight bytes of a time. The float 1.0 is 0x3F800000 and therefore appears
    // as 0, 0, 0x80, 0x3F.
    std::vector<uint8_t> want = {4,    0,    'M', 'S', 'a', 'v', 8,    0,    8,    7,    6,    5,
                                 4,    3,    2,   1,   8,   0,   0x18, 0x17, 0x16, 0x15, 0x14, 0x13,
                                 0x12, 0x11, 1,   0,   3,   1,   0,    4,    4,    0,    4,    3,
                                 2,    1,    4,   0,   0,   0,   0x80, 0x3F, 101,  0,    'T'};
    // Text fields are written at their full width, not at the length of the text: the title takes
    // 101 bytes, T and 100 zeros, and the company name 31, C and 30 zeros. The unused rest has to
    // be zero for the bytes to match.
    want.resize(want.size() + 100, 0);
    want.insert(want.end(), {31, 0, 'C'});
    want.resize(want.size() + 30, 0);
    // The colour 0xFF102030 comes out as 0x30, 0x20, 0x10, 0xFF. The scenario chunk is two bytes,
    // the number 5 and a zero format byte; the campaign chunk is the single byte 2.
    want.insert(want.end(), {4, 0, 0x30, 0x20, 0x10, 0xFF, 2, 0, 5, 0, 1, 0, 2});
    want.insert(want.end(), {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F});
    EXPECT_EQ(bytes("h"), want);
}

TEST_F(SavedGames, BodyWritesFortyFourMarkersAndReadsBackWithOneStepEach) {
    loading_progress.step_observer = count_load_step;
    loading_progress.kind = LoadingProgress::KIND_LOAD_GAME; // counted, nothing to draw
    loading_progress.last_fade = 0;
    load_steps = 0;
    save_as("SAVE\\ONE.SAV", "First");
    // The observer was already installed during the save, so this shows that writing a game
    // reports no load steps.
    EXPECT_EQ(load_steps, 0);
    const std::vector<uint8_t> saved = bytes("SAVE/ONE.SAV");
    EXPECT_EQ(count_markers(saved), 44u);
    // The fuzzing corpus is made of these saves: one input per harness mode (its first byte).
    if (const char* corpus = std::getenv("MV_WRITE_SAVE_CORPUS")) {
        for (uint8_t mode = 0; mode < 3; ++mode) {
            std::vector<uint8_t> input{mode};
            input.insert(input.end(), saved.begin(), saved.end());
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement, before the next mode opens its own file.
            std::ofstream(std::string(corpus) + "/save-" + char('0' + mode), std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
        }
    }
    EXPECT_EQ(GameFile::check("SAVE\\ONE.SAV"), 1) << error();

    // Moves the clock away from the saved date, so the checks on year and month can't pass on
    // values that were in memory anyway.
    game_time.set_date(1999, 1, 1);
    ASSERT_EQ(load_as("SAVE\\ONE.SAV"), 1) << error();
    EXPECT_EQ(load_steps, 44);
    EXPECT_EQ(game_time.year, 2002);
    EXPECT_EQ(game_time.month, 3);
    EXPECT_EQ(bytes("SAVE/ONE.SAV"), saved); // reading writes nothing
}

// A save is found by its name in another letter case, or with its folder spelled so, as the
// game's names are; a folder that bears a save's name is no save.
TEST_F(SavedGames, ASaveLoadsByItsNameInAnyCase) {
    save_as("SAVE\\ONE.SAV");
    for (const char* name : {"SAVE\\ONE.SAV", "save\\one.sav", "Save\\One.Sav"}) {
        // Needed in each round: after the first successful load the year is 2002, and a later
        // spelling that loaded nothing would still pass.
        game_time.set_date(1999, 1, 1);
        ASSERT_EQ(load_as(name), 1) << name << ": " << error();
        EXPECT_EQ(game_time.year, 2002) << name;
    }
    // The folder exists under the save's name, yet the load reports it with the same text as a
    // missing file, followed by the name in brackets.
    std::filesystem::create_directories(disk("SAVE/DIR.SAV"));
    EXPECT_EQ(load_as("SAVE\\DIR.SAV"), 0);
    EXPECT_EQ(error(), std::string(t_error.id_12()) + " (SAVE\\DIR.SAV)");
}

// Damage to the framing: every case is refused by the check and by the load, and a check
// leaves the running game as it was.
TEST_F(SavedGames, DamagedFramingIsRefused) {
    save_as("SAVE\\GOOD.SAV");
    const std::vector<uint8_t> good = bytes("SAVE/GOOD.SAV");
    // The lambda returns how many bytes lie from the first marker to the end, and subtracting that
    // from the size gives the marker's offset. With a marker at 193 in a file of 5000 bytes, it
    // returns 4807 and header_size becomes 193.
    const size_t header_size = good.size() - [&] {
        // The body starts at the first marker.
        const uint8_t marker[6] = {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F};
        for (size_t i = 0; i + 6 <= good.size(); ++i)
            if (std::memcmp(&good[i], marker, 6) == 0) return good.size() - i;
        return size_t(0);
    }();
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    {
        auto b = good;
        // The 2 skips the length word, so the chunk still has a valid length of 4 and nothing but
        // its value is wrong.
        b[header_size + 2] ^= 0xFF; // the first marker's value
        cases.push_back({"first marker", b});
    }
    // Six bytes are the whole last chunk, so the file ends exactly between two chunks. No read is
    // cut short in the middle; what is missing is the closing marker itself.
    cases.push_back({"no final marker", std::vector<uint8_t>(good.begin(), good.end() - 6)});
    // The cut keeps the six bytes of the first marker and 34 bytes of what follows it, so the
    // header and the first marker are still in order.
    cases.push_back(
        {"cut in a section", std::vector<uint8_t>(good.begin(), good.begin() + long(header_size) + 40)});
    // The magic and the two times take 6 + 10 + 10 = 26 bytes and the view mode chunk 3 more. Byte
    // 30 is therefore the first half of the next chunk's length word.
    cases.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30)});
    {
        auto b = good;
        b.push_back(0);
        cases.push_back({"bytes after the end", b});
    }
    cases.push_back({"foreign", std::vector<uint8_t>{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}});
    cases.push_back({"empty", {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("SAVE/BAD.SAV", c.file);
        // A date that is neither the saved one nor the fixture's. If the check read the clock into
        // the running game, the year would change to 2002.
        game_time.set_date(1999, 7, 7);
        game_file_array.clear_error();
        EXPECT_EQ(GameFile::check("SAVE\\BAD.SAV"), 0);
        EXPECT_NE(error().find("SAVE\\BAD.SAV"), std::string::npos) << error();
        EXPECT_EQ(game_time.year, 1999);
        // A wrong first marker stops the load before the first section, so the year can be
        // asserted here. In files that break further in, earlier sections may already have been
        // read, so for those the test asks for the refusal alone.
        if (std::string(c.name) == "first marker") {
            EXPECT_EQ(load_as("SAVE\\BAD.SAV"), 0);
            EXPECT_EQ(game_time.year, 1999); // nothing was read
        } else if (std::string(c.name) != "bytes after the end") {
            EXPECT_EQ(load_as("SAVE\\BAD.SAV"), 0);
        }
        EXPECT_EQ(bytes("SAVE/BAD.SAV"), c.file);
    }
}

TEST_F(SavedGames, ErrorsGiveTheirTextsAndTheFirstWins) {
    save_as("SAVE\\GOOD.SAV");
    std::vector<uint8_t> format1 = bytes("SAVE/GOOD.SAV");
    // Chunk 11 (scenario word) sits after 4+8+8+1+1+4+4+101+31+4 bytes and 10 size words.
    const size_t scenario_word = 166 + 20 + 2;
    format1[scenario_word + 1] = 1;
    dir.write("SAVE/FORMAT1.SAV", format1);
    std::vector<uint8_t> magic = bytes("SAVE/GOOD.SAV");
    // Bytes 0 and 1 are the length word, so this replaces the M of the magic and leaves the
    // framing intact.
    magic[2] = 'X';
    dir.write("SAVE/MAGIC.SAV", magic);
    std::vector<uint8_t> body = bytes("SAVE/GOOD.SAV");
    // Takes off the closing marker and the 14 bytes before it. The header stays whole, so the
    // failure belongs to the body and must give the body's text.
    body.resize(body.size() - 20);
    dir.write("SAVE/BODY.SAV", body);

    struct Case {
        const char* what;
        std::function<int32_t()> run;
        const char* text;
    } cases[] = {
        {"format byte 1", [&] { return load_as("SAVE\\FORMAT1.SAV"); }, t_new.id_14()},
        {"wrong magic", [&] { return load_as("SAVE\\MAGIC.SAV"); }, t_error.id_13()},
        {"missing file", [&] { return load_as("SAVE\\NONE.SAV"); }, t_error.id_12()},
        {"cannot create",
         [&] {
             // This case calls save directly and so has to clear the old error itself, which
             // load_as does for the other cases.
             GameFile entry;
             std::strcpy(entry.file_name, "NOFOLDER\\X.SAV");
             game_file_array.clear_error();
             return entry.save("x");
         },
         t_error.id_11()},
        {"damaged body", [&] { return load_as("SAVE\\BODY.SAV"); }, t_error.id_9()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text;
        // An empty text is a prefix of every message, so the comparison below would then pass
        // without proving anything.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(c.run(), 0);
        // rfind with position 0 matches at the start and nowhere else. The message may go on after
        // the table's text, for example with the file name.
        EXPECT_EQ(error().rfind(text, 0), 0u) << error();
    }
    // The first text stays.
    game_file_array.clear_error();
    EXPECT_EQ(load_as("SAVE\\MAGIC.SAV"), 0);
    GameFile second;
    std::strcpy(second.file_name, "SAVE\\NONE.SAV");
    // Calls load directly, because load_as would clear the error and the test would no longer show
    // that the first text is kept.
    EXPECT_EQ(second.load(0), 0);
    EXPECT_EQ(error().rfind(t_error.id_13(), 0), 0u) << error();
    // Texts are kept to 255 characters.
    game_file_array.clear_error();
    game_file_array.set_error(std::string(400, 'x').c_str());
    EXPECT_EQ(error().size(), 255u);
}

// A write that does not reach the file (the file-size limit stands in for a full disk)
// fails the save with text 10 and leaves the previous save byte for byte.
TEST_F(SavedGames, AWriteFaultKeepsThePreviousSave) {
    GameFile* entry = save_as("SAVE\\KEEP.SAV", "Before");
    const std::vector<uint8_t> before = bytes("SAVE/KEEP.SAV");
    // The file-size limit holds for a whole process, and a lowered hard limit can't be raised
    // again without privileges. The child takes the limit on itself, so the parent and the tests
    // after it can still write files.
    const pid_t child = fork();
    if (child == 0) {
        // The default action of this signal ends the process. Once it is ignored, a write beyond
        // the limit returns an error instead, which is the failure the save has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // 300 bytes leave room for the 193 bytes of the header, so the writing gets under way and
        // breaks off later, in the body.
        rlimit limit{300, 300};
        setrlimit(RLIMIT_FSIZE, &limit);
        game_file_array.clear_error();
        const int32_t saved = entry->save("After");
        const bool text_10 = std::string(game_file_array.error_text).rfind(t_error.id_10(), 0) == 0;
        // _exit leaves the child without running destructors or exit handlers, so it neither
        // prints the parent's buffered output again nor tears down the fixture, whose folder the
        // parent still needs. The exit code carries the result, as a failed assertion in the child
        // would not be counted in the parent.
        _exit(saved == 0 && text_10 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(bytes("SAVE/KEEP.SAV"), before);
    // The save must not leave a partly written temporary file next to the old one.
    EXPECT_FALSE(std::filesystem::exists(disk("SAVE/KEEP.SAV.TMP")));
}

TEST_F(SavedGames, AFullDiskKeepsThePreviousSave) {
    const std::string small = disk("small");
    std::filesystem::create_directories(small);
    // Mounting needs privileges that many test environments don't grant. The test is then skipped,
    // not failed, before anything has been written to the folder.
    if (system(("mount -t tmpfs -o size=16k tmpfs '" + small + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs mount here";
    // Points the saves into the small file system. TearDown puts back the folder that was set
    // before the test, so nothing has to be undone here.
    std::snprintf(save_folder, sizeof save_folder, "%s/", small.c_str());
    std::filesystem::create_directories(small + "/SAVE");
    GameFile* entry = save_as("SAVE\\KEEP.SAV");
    const std::vector<uint8_t> before = dir.read("small/SAVE/KEEP.SAV");
    // The filler is as large as the whole mount, where the first save already takes up room, so it
    // can't fit completely and uses the space that is left.
    std::vector<uint8_t> filler(16 * 1024, 1);
    dir.write("small/FILL", filler);
    game_file_array.clear_error();
    EXPECT_EQ(entry->save("After"), 0);
    EXPECT_EQ(dir.read("small/SAVE/KEEP.SAV"), before);
    EXPECT_FALSE(std::filesystem::exists(small + "/SAVE/KEEP.SAV.TMP"));
    // Unmounted before the fixture removes its folder. The checks since the mount are EXPECTs,
    // which go on after a failure; an ASSERT would return early and leave the mount in place.
    EXPECT_EQ(system(("umount '" + small + "'").c_str()), 0);
}

TEST_F(SavedGames, ForeignAndCompressedFilesAreNeverWritten) {
    save_as("SAVE\\PLAIN.SAV");
    const std::vector<uint8_t> plain = bytes("SAVE/PLAIN.SAV");
    LzwCoder coder;
    // Gives the coder twice the input size and 64 bytes more, because data that doesn't compress
    // well can come out longer than it went in.
    std::vector<uint8_t> packed(plain.size() * 2 + 64);
    const int32_t bits =
        coder.compress(plain.data(), int32_t(plain.size()), packed.data(), int32_t(packed.size()));
    ASSERT_GT(bits, 0);
    // compress returns a number of bits, rounded up here to whole bytes: 16 bits give 23 / 8 = 2
    // and 17 bits give 24 / 8 = 3. Cutting the buffer to that size matters, as bytes after the
    // code stream make a file invalid.
    packed.resize(size_t((bits + 7) / 8));
    dir.write("SAVE/PACKED.SAV", packed);
    std::vector<uint8_t> foreign(500);
    // A fixed pattern, 3, 10, 17 and so on modulo 256, so the file is the same in each run and
    // doesn't begin with a save's header.
    for (size_t i = 0; i < foreign.size(); ++i)
        foreign[i] = uint8_t(i * 7 + 3);
    dir.write("SAVE/FOREIGN.SAV", foreign);

    EXPECT_EQ(GameFile::check("SAVE\\PACKED.SAV"), 1) << error();
    game_time.set_date(1999, 1, 1);
    EXPECT_EQ(load_as("SAVE\\PACKED.SAV"), 1) << error();
    EXPECT_EQ(game_time.year, 2002);
    // The load expands the save but must not replace the compressed file with the expanded one.
    EXPECT_EQ(bytes("SAVE/PACKED.SAV"), packed);
    if (const char* corpus = std::getenv("MV_WRITE_SAVE_CORPUS")) {
        std::vector<uint8_t> input{0}; // the check, which expands it in memory
        input.insert(input.end(), packed.begin(), packed.end());
        std::ofstream(std::string(corpus) + "/packed-0", std::ios::binary)
            .write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
    }

    // Bytes after the code stream are refused, as they are after a plain save's last marker,
    // by the check and by the load, and the file stays as it was.
    std::vector<uint8_t> zeros = packed, doubled = packed;
    zeros.insert(zeros.end(), 64, 0);
    // The second copy is a complete, valid code stream, so this covers trailing bytes that would
    // make sense by themselves, while the zeros above cover plain padding.
    doubled.insert(doubled.end(), packed.begin(), packed.end());
    for (const auto& [name, trailing] : {std::pair{"ZEROS", zeros}, std::pair{"TWICE", doubled}}) {
        SCOPED_TRACE(name);
        dir.write(std::string("SAVE/") + name + ".SAV", trailing);
        const std::string save_name = std::string("SAVE\\") + name + ".SAV";
        EXPECT_EQ(GameFile::check(save_name.c_str()), 0);
        EXPECT_EQ(load_as(save_name.c_str()), 0);
        EXPECT_EQ(bytes(std::string("SAVE/") + name + ".SAV"), trailing);
    }

    EXPECT_EQ(GameFile::check("SAVE\\FOREIGN.SAV"), 0);
    EXPECT_EQ(load_as("SAVE\\FOREIGN.SAV"), 0);
    EXPECT_EQ(bytes("SAVE/FOREIGN.SAV"), foreign);

    // The list leaves a compressed save out, as the header of the file is no header.
    game_file_array.scan(".\\", 1);
    EXPECT_EQ(game_file_array.find("SAVE\\PACKED.SAV"), nullptr);
    EXPECT_NE(game_file_array.find("SAVE\\PLAIN.SAV"), nullptr);
}

TEST_F(SavedGames, AutosaveNamesFollowTheLoadedFile) {
    save_as("SAVE\\X.SAV");
    ASSERT_EQ(load_as("SAVE\\X.SAV"), 1);
    EXPECT_STREQ(autosave_file_name, "SAVE\\X.AUT");

    // An autosave moves the campaign on; with no scenario left the number is raised and
    // nothing starts.
    std::filesystem::copy_file(disk("SAVE/X.SAV"), disk("SAVE/Y.AUT"));
    cur_game.scenario_id = 3;
    save_as("SAVE\\MVAUTO.SAV");
    EXPECT_STREQ(autosave_file_name, "SAVE\\MVAUTO.SAV");
    const int16_t saved_difficulty = cur_game.difficulty;
    for (const char* name : {"SAVE\\Y.AUT", "SAVE\\MVAUTO.SAV"}) {
        SCOPED_TRACE(name);
        // The load before this one left the number at 4. Setting it back makes both names start
        // from the same state.
        cur_game.scenario_id = 3;
        ASSERT_EQ(load_as(name, 2), 1);
        EXPECT_STREQ(autosave_file_name, name);
        EXPECT_EQ(int(cur_game.scenario_id), 4);
        EXPECT_EQ(int(cur_game.difficulty), int(saved_difficulty)) << "no scenario started, no level taken";
    }
}

TEST_F(SavedGames, SavingCopiesTheAutosaveOnceUnderItsName) {
    save_as("SAVE\\A.SAV");
    std::filesystem::copy_file(disk("SAVE/A.SAV"), disk("SAVE/A.AUT"));
    // Sets by hand what loading A.SAV would set, so the next save has an autosave to copy to its
    // own name.
    std::strcpy(autosave_file_name, "SAVE\\A.AUT");
    game_file_array.scan(".\\", 1);
    const int32_t listed = game_file_array.size();

    GameFile* b = save_as("SAVE\\B.SAV");
    EXPECT_EQ(bytes("SAVE/B.AUT"), bytes("SAVE/A.AUT"));
    EXPECT_STREQ(autosave_file_name, "SAVE\\B.AUT");
    EXPECT_EQ(game_file_array.size(), listed + 2); // B.SAV and B.AUT appended
    // The second save finds B.AUT already in use as the autosave, so it has nothing to copy. An
    // unchanged write time proves that the file wasn't written again, which equal contents alone
    // could not show.
    const std::filesystem::file_time_type copied = std::filesystem::last_write_time(disk("SAVE/B.AUT"));
    EXPECT_EQ(b->save("again"), 1);
    EXPECT_EQ(game_file_array.size(), listed + 2);
    EXPECT_EQ(std::filesystem::last_write_time(disk("SAVE/B.AUT")), copied);
    // Reads the folder again, so the count that follows shows that the entry appended by the save
    // isn't listed a second time beside the file on disk.
    game_file_array.scan(".\\", 1);
    int32_t named = 0;
    for (int32_t i = 1; i <= game_file_array.size(); ++i)
        named += misc.text_equal_nocase(game_file_array.get(i)->file_name, "SAVE\\B.AUT");
    EXPECT_EQ(named, 1);
}

// A damaged, a compressed and an unopenable file are left out without a message; the rest
// is listed newest first.
TEST_F(SavedGames, TheListHoldsTheGoodFilesNewestFirst) {
    save_as("SAVE\\OLD.SAV");
    save_as("SAVE\\MID.AUT");
    save_as("SAVE\\NEW.SAV");
    // Save times one second apart in the order of the names.
    const char* order[] = {"OLD.SAV", "MID.AUT", "NEW.SAV"};
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> b = bytes(std::string("SAVE/") + order[k]);
        const uint64_t t = 130000000000000000ULL + uint64_t(k) * 10000000ULL;
        // The save time starts at byte 8: the magic chunk takes 6 bytes and the length word of the
        // time 2. It is overwritten in place, as three saves made in quick succession might not
        // have clearly different times.
        std::memcpy(&b[8], &t, 8);
        dir.write(std::string("SAVE/") + order[k], b);
    }
    // The file ends after one byte of the second length word, so its header can't be read.
    dir.write("SAVE/DAMAGED.SAV", {4, 0, 'M', 'S', 'a', 'v', 9});
    dir.write("SAVE/LOCKED.SAV", bytes("SAVE/NEW.SAV"));
    std::filesystem::permissions(disk("SAVE/LOCKED.SAV"), std::filesystem::perms::none);
    // The link appears in the folder but leads to a file that doesn't exist, so opening it fails
    // for root as well, unlike the locked file.
    std::filesystem::create_symlink(disk("SAVE/GONE.SAV"), disk("SAVE/DANGLING.SAV"));

    game_file_array.scan(".\\", 1);
    std::vector<std::string> names;
    for (int32_t i = 1; i <= game_file_array.size(); ++i) {
        names.push_back(game_file_array.get(i)->file_name);
        EXPECT_EQ(game_file_array.get(i)->index, i);
    }
    // Without permissions the locked copy is left out for a normal user but listed for root.
    // Removing its name gives the same expected list in both cases.
    names.erase(std::remove(names.begin(), names.end(), "SAVE\\LOCKED.SAV"), names.end()); // root reads it
    EXPECT_EQ(names, (std::vector<std::string>{"SAVE\\NEW.SAV", "SAVE\\MID.AUT", "SAVE\\OLD.SAV"}));
    EXPECT_STREQ(game_file_array.error_text, "");
    EXPECT_NE(game_file_array.find("save\\old.sav"), nullptr);
    EXPECT_EQ(game_file_array.find("SAVE\\DAMAGED.SAV"), nullptr);
    std::filesystem::permissions(disk("SAVE/LOCKED.SAV"), std::filesystem::perms::owner_all);
}

// Both kinds come from one look at the folder, whatever the case of their extensions; other
// files, folders and pipes of a save's name are passed over (a pipe opened would never answer).
TEST_F(SavedGames, TheListTakesBothKindsInAnyCaseAndNothingElse) {
    save_as("SAVE\\ONE.SAV");
    const std::vector<uint8_t> good = bytes("SAVE/ONE.SAV");
    // What is needed is the contents; the file itself would otherwise be listed as a fifth save.
    std::filesystem::remove(disk("SAVE/ONE.SAV"));
    const char* kept[] = {"low.sav", "Mixed.Aut", "UP.AUT", "mid.Sav"};
    // The times rise with k, so low.sav is the oldest and mid.Sav the newest, and the expected
    // list is this array backwards, with the names spelled as on disk.
    for (int k = 0; k < 4; ++k) {
        std::vector<uint8_t> b = good;
        const uint64_t t = 130000000000000000ULL + uint64_t(k) * 10000000ULL;
        std::memcpy(&b[8], &t, 8);
        dir.write(std::string("SAVE/") + kept[k], b);
    }
    // These files hold a valid save, so a name in the list would mean that the extension test is
    // too loose: SAV has no dot, and the last two merely begin with a right extension.
    for (const char* other : {"NOTES.TXT", "SAV", "X.SAVE", "Y.AUTO"})
        dir.write(std::string("SAVE/") + other, good);
    // Creates a folder with a save's name and puts a good save inside, so the test would notice
    // both the folder being listed and the scan going down into it.
    dir.write("SAVE/DIR.SAV/INNER.SAV", good);
    ASSERT_EQ(mkfifo(disk("SAVE/PIPE.SAV").c_str(), 0644), 0);

    game_file_array.scan(".\\", 1);
    std::vector<std::string> names;
    for (int32_t i = 1; i <= game_file_array.size(); ++i)
        names.push_back(game_file_array.get(i)->file_name);
    EXPECT_EQ(names, (std::vector<std::string>{"SAVE\\mid.Sav", "SAVE\\UP.AUT", "SAVE\\Mixed.Aut",
                                               "SAVE\\low.sav"}));
}

TEST_F(SavedGames, NextFreeNameTakesTheFirstGapAndFailsWhenAllAreTaken) {
    // The entries get names but are never saved, so the search for a free name has to go by the
    // list and not by the files on disk.
    for (const char* name : {"SAVE\\MV0000.SAV", "SAVE\\MV0002.SAV"})
        std::strcpy(game_file_array.get(game_file_array.add(nullptr))->file_name, name);
    // The buffer works both ways: it brings in the prefix MV and receives the full name,
    // SAVE\MV0001.SAV, the gap between the two names taken.
    char name[GameFile::NAME_SIZE] = "MV";
    EXPECT_EQ(game_file_array.next_free_name(name, sizeof name), 1);
    EXPECT_STREQ(name, "SAVE\\MV0001.SAV");

    // Fills the range from 0000 to 9999. The find skips 0000 and 0002, which are there already, so
    // no name is entered twice.
    for (int32_t i = 0; i < 10000; ++i) {
        char taken[GameFile::NAME_SIZE];
        std::snprintf(taken, sizeof taken, "SAVE\\MV%04d.SAV", int(i));
        if (!game_file_array.find(taken))
            std::strcpy(game_file_array.get(game_file_array.add(nullptr))->file_name, taken);
    }
    // The successful call replaced the prefix with a full name, so it has to be set again before
    // the second call.
    std::strcpy(name, "MV");
    EXPECT_EQ(game_file_array.next_free_name(name, sizeof name), 0);
    EXPECT_EQ(error().rfind(t_error.gamefile_6(), 0), 0u) << error();
}

TEST_F(SavedGames, TheScenarioAutosaveIsWrittenAtNormalSpeedAndSpeedComesBack) {
    // Sets up a paused game. The autosave has to switch to normal speed for the file and then
    // bring back these three values.
    sys.game_speed = 0;
    sys.paused_speed = 3;
    sys.running = 0;
    EXPECT_EQ(game_file_array.write_scenario_autosave(), 1);
    EXPECT_EQ(sys.game_speed, 0);
    EXPECT_EQ(sys.paused_speed, 3);
    EXPECT_EQ(sys.running, 0);
    GameFile* entry = game_file_array.find("SAVE\\MVAUTO.SAV");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->title, t_basic.save_1());
    EXPECT_TRUE(std::filesystem::exists(disk("SAVE/MVAUTO.SAV")));
    EXPECT_FALSE(std::filesystem::exists(disk("SAVE/MVAUTO.BMP"))); // no view to draw here
    ASSERT_EQ(load_as("SAVE\\MVAUTO.SAV"), 1);
    EXPECT_EQ(sys.game_speed, 1); // saved at normal speed
    // The load left the speed at 1, and SetUp doesn't reset it, so it is put back to 0 for the
    // tests that follow.
    sys.game_speed = 0;
}

TEST_F(SavedGames, DeleteRemovesTheSaveAndItsPicture) {
    GameFile* entry = save_as("SAVE\\GONE.SAV");
    char picture[GameFile::NAME_SIZE];
    entry->thumbnail_name(picture);
    EXPECT_STREQ(picture, "SAVE\\GONE.BMP");
    // The result is 0 although the save is gone, because it also covers the picture. With a
    // picture beside it, the second deletion below returns 1.
    EXPECT_EQ(entry->del(), 0); // no picture to delete
    EXPECT_FALSE(std::filesystem::exists(disk("SAVE/GONE.SAV")));
    entry = save_as("SAVE\\GONE.SAV");
    dir.write("SAVE/GONE.BMP", {1});
    EXPECT_EQ(entry->del(), 1);
}

// ---- array sections ----

namespace {
// Two 32-bit fields without padding, so the record can be written as it lies in memory, as one
// chunk of 8 bytes.
struct Rec {
    int32_t recno;
    int32_t value;
};
// Tells the array section how to write, read, number and delete a record. The reader allocates the
// record and hands it over to its caller; on a short read it deletes the record and returns null,
// so nothing is left behind.
const SaveRecordForm REC_FORM = {
    [](File* f, const void* r) { return f->file_write(r, sizeof(Rec)); },
    [](File* f) -> void* {
        auto* r = new Rec{};
        if (f->file_read(r, sizeof(Rec))) return r;
        delete r;
        return nullptr;
    },
    [](const void* r) { return static_cast<const Rec*>(r)->recno; },
    [](void* r) { delete static_cast<Rec*>(r); },
    false,
};
// The array holds pointers as raw bytes and doesn't delete what they point to. Slots count from 1,
// and an empty one gives a null pointer, which delete accepts. Call it once per array, as the
// pointers stay in their slots afterwards.
void free_recs(DynArrayB& a) {
    for (int32_t i = 1; i <= a.count; ++i) {
        Rec* r = nullptr;
        std::memcpy(&r, a.get(i), sizeof r);
        delete r;
    }
}
} // namespace

TEST_F(SavedGames, ArraySectionKeepsEmptySlotsAndChecksEachRecordsSlot) {
    DynArrayB out(sizeof(Rec*), 4, 0, 0);
    // These records live on the stack, so the arrays that are written must not go through
    // free_recs; that is for records allocated by the reader.
    Rec one{1, 10}, three{3, 30};
    Rec* slots[3] = {&one, nullptr, &three};
    for (Rec* r : slots)
        out.add(&r);
    const std::string path = disk("array");
    DynArrayB in(sizeof(Rec*), 4, 0, 0);
    ASSERT_TRUE(round_trip(
        path, [&](File* f) { return write_array_section(f, out, REC_FORM); },
        [&](File* f) { return read_array_section(f, in, REC_FORM); }));
    // First the count 3 in a 4-byte chunk, then a one-byte flag for each slot. Flag 0 is followed
    // by an 8-byte record, 1 and 10 for the first slot; flag 1 marks the empty second slot and has
    // no record. The last four zeros are the queue.
    std::vector<uint8_t> want = {4, 0, 3, 0, 0, 0, 1, 0, 0, 8, 0, 1,  0, 0, 0, 10, 0, 0, 0, 1,
                                 0, 1, 1, 0, 0, 8, 0, 3, 0, 0, 0, 30, 0, 0, 0, 0,  0, 0, 0};
    EXPECT_EQ(bytes("array"), want);
    ASSERT_EQ(in.count, 3);
    Rec* got[3];
    for (int i = 0; i < 3; ++i)
        std::memcpy(&got[i], in.get(i + 1), sizeof(Rec*));
    EXPECT_EQ(got[0]->value, 10);
    EXPECT_EQ(got[1], nullptr);
    EXPECT_EQ(got[2]->value, 30);
    free_recs(in);

    // The record of slot 2 naming slot 3.
    Rec two{3, 20};
    Rec* wrong[2] = {&one, &two};
    DynArrayB bad(sizeof(Rec*), 4, 0, 0);
    for (Rec* r : wrong)
        bad.add(&r);
    DynArrayB refused(sizeof(Rec*), 4, 0, 0);
    EXPECT_FALSE(round_trip(
        path, [&](File* f) { return write_array_section(f, bad, REC_FORM); },
        [&](File* f) { return read_array_section(f, refused, REC_FORM); }));
    // The first record was sound and may have been read before the failure, so the target has to
    // be released even though the read was refused.
    free_recs(refused);

    // An empty array: its count and its queue.
    DynArrayB none(sizeof(Rec*), 4, 0, 0), none_in(sizeof(Rec*), 4, 0, 0);
    ASSERT_TRUE(round_trip(
        path, [&](File* f) { return write_array_section(f, none, REC_FORM); },
        [&](File* f) { return read_array_section(f, none_in, REC_FORM); }));
    EXPECT_EQ(bytes("array"), (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SavedGames, DynArrayChunkWithABadCountOrElementSizeFails) {
    DynArray source(4, 2, 0);
    for (int32_t v : {7, 8, 9})
        source.add(&v);
    struct Case {
        const char* what;
        int offset;
        int32_t value;
        int32_t reader_elem_size;
    } cases[] = {{"sound", -1, 0, 4},
                 {"count above capacity", 12, 99, 4},
                 {"element size", 16, 8, 4},
                 {"reader's element size", -1, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            File out;
            ASSERT_TRUE(save_io::open(out, disk("dyn"), true, "dyn"));
            ASSERT_EQ(source.write_file(&out), 1);
            out.file_close();
        }
        std::vector<uint8_t> b = bytes("dyn");
        // The offsets count within the chunk's data, so 2 is added for the length word: offset 12
        // changes the file from byte 14 and offset 16 from byte 18. An offset of -1 leaves the
        // file as written.
        if (c.offset >= 0) std::memcpy(&b[2 + size_t(c.offset)], &c.value, 4);
        dir.write("dyn", b);
        DynArray target(c.reader_elem_size, 2, 0);
        File in;
        ASSERT_TRUE(save_io::open(in, disk("dyn"), false, "dyn"));
        // Success is expected just for an unchanged file read with the element size it was written
        // with. The last case leaves the file sound and fails through the reader's size of 8
        // instead of 4.
        EXPECT_EQ(target.read_file(&in), c.offset < 0 && c.reader_elem_size == 4 ? 1 : 0);
    }
}

// ---- clock records ----

TEST_F(SavedGames, GameTimeCountsPlayTimeUpToTheSaveAndFromTheLoad) {
    const int32_t now = int32_t(std::time(nullptr));
    // 1000 seconds played before and a start 100 seconds ago must give 1100 in the save. The upper
    // bound of 1102 allows for the clock moving on while the test runs.
    game_time.field_56 = 1000;
    game_time.set_real_time = now - 100;
    ASSERT_TRUE(round_trip(
        disk("time"), [](File* f) { return game_time.write_save(f); },
        [&](File* f) {
            // Cleared between writing and reading, so the check that it is at least now can be met
            // only by the load setting it anew.
            game_time.set_real_time = 0;
            return game_time.read_save(f);
        }));
    EXPECT_GE(game_time.field_56, 1100);
    EXPECT_LE(game_time.field_56, 1102);
    EXPECT_GE(game_time.set_real_time, now);
    EXPECT_EQ(bytes("time").size(), 2u + 69u);
    // A second save right away adds only the time between the two.
    const int32_t total = game_time.field_56;
    File out;
    ASSERT_TRUE(save_io::open(out, disk("time"), true, "time"));
    ASSERT_EQ(game_time.write_save(&out), 1);
    // The load restarted the count from the present. Had the earlier 100 seconds been counted
    // again, the difference would be far above 1.
    EXPECT_LE(game_time.field_56 - total, 1);
}

TEST_F(SavedGames, APausedGameLoadsPausedAndTheRandomStreamsContinue) {
    sys.game_speed = 0;
    sys.paused_speed = 4;
    sys.prev_speed = 2;
    sys.running = 0;
    // The loaded game time is 5000, and a tick time that isn't zero takes that value on loading:
    // 1234 becomes 5000, while saved_anchor is 0 and stays 0.
    sys.game_time_ms = 5000;
    sys.skip_anchor = 1234;
    sys.saved_anchor = 0;
    // The two generators get different seeds, so a mix-up of their states in the file would show
    // in the numbers drawn later.
    misc.set_random_seed(12345);
    misc_alt.set_random_seed(777);
    economy_index.rate = 4.5f;
    std::vector<int32_t> expected, expected_alt;
    {
        File out;
        ASSERT_TRUE(save_io::open(out, disk("sys"), true, "sys"));
        ASSERT_EQ(sys.write_save(&out), 1);
        // Both records go into one file without anything between them, so reading the second works
        // only if the first read ends exactly where its record does.
        ASSERT_EQ(economy_index.write_save(&out), 1);
        ASSERT_TRUE(save_io::finish(out));
    }
    for (int i = 0; i < 100; ++i) {
        // Drawn after the save, so these are the numbers that the stored states lead to. Drawing
        // them also moves both generators on, and the load has to take them back for the second
        // loop to match.
        expected.push_back(misc.random(1000));
        expected_alt.push_back(misc_alt.random(1000));
    }
    sys.game_speed = 3;
    sys.running = 1;
    sys.paused_speed = 0;
    sys.game_time_ms = 1;
    economy_index.rate = 0;
    File in;
    ASSERT_TRUE(save_io::open(in, disk("sys"), false, "sys"));
    ASSERT_EQ(sys.read_save(&in), 1);
    ASSERT_EQ(economy_index.read_save(&in), 1);
    EXPECT_EQ(sys.game_speed, 0);
    EXPECT_EQ(sys.running, 0);
    EXPECT_EQ(sys.paused_speed, 4);
    EXPECT_EQ(sys.prev_speed, 2);
    EXPECT_EQ(sys.skip_anchor, 5000u); // a set tick time continues from the loaded game time
    EXPECT_EQ(sys.saved_anchor, 0u);
    EXPECT_EQ(economy_index.rate, 4.5f);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(misc.random(1000), expected[size_t(i)]);
        EXPECT_EQ(misc_alt.random(1000), expected_alt[size_t(i)]);
    }
    // A section cut off by the end of the file fails.
    std::vector<uint8_t> cut = bytes("sys");
    // The three missing bytes belong to the second record, so sys still loads and economy_index
    // must report the failure.
    cut.resize(cut.size() - 3);
    dir.write("sys", cut);
    File short_in;
    ASSERT_TRUE(save_io::open(short_in, disk("sys"), false, "sys"));
    EXPECT_EQ(sys.read_save(&short_in), 1);
    EXPECT_EQ(economy_index.read_save(&short_in), 0);
    // SetUp doesn't touch these two fields, so they are cleared here for later tests.
    sys.game_speed = 0;
    sys.skip_anchor = 0;
}

// Damage inside a section that this program checks: the load fails with text 9 and the file
// stays as it was.
TEST_F(SavedGames, DamagedSectionsFailTheLoadWithTextNine) {
    auto* v = new Visitor;
    v->id = 1;
    visitor_array.entries.push_back(v);
    cur_game.end_conds[0].resize(1);
    save_as("SAVE\\GOOD.SAV");
    // The objects are already in the save. Emptying the lists makes sure that what is found after
    // the last load came from the file.
    visitor_array.free_all();
    cur_game.end_conds[0].clear();
    const std::vector<uint8_t> good = bytes("SAVE/GOOD.SAV");
    // The position just after the n-th marker chunk.
    auto section = [&](int n) {
        const uint8_t marker[6] = {0x04, 0x00, 0xEE, 0xEB, 0xAC, 0x2F};
        size_t at = 0;
        // Each round searches from the end of the previous marker and steps over the six bytes it
        // finds, so n = 1 gives the first byte after the first marker and n = 0 the start of the
        // file.
        for (int k = 0; k < n; ++k)
            at = size_t(std::search(good.begin() + long(at), good.end(), marker, marker + 6) - good.begin()) + 6;
        return at;
    };
    // Section 10: the count chunk, the flag chunk, the record's length word, then the record.
    const size_t visitor = section(10) + 6 + 3 + 2;
    // Section 35: the record's length word, then the record; list 0's count at 11.
    const size_t game = section(35) + 2;
    ASSERT_EQ(good[game + 7], 1);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"a group slot holding 2", visitor + 324, 2},
        {"a negative goal count", game + 11, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        // One byte is changed and the framing is left alone, so it is the reading of the section's
        // contents that has to notice the damage.
        bad[c.at] = c.value;
        dir.write("SAVE/BAD.SAV", bad);
        game_file_array.clear_error();
        EXPECT_EQ(load_as("SAVE\\BAD.SAV"), 0);
        EXPECT_EQ(error().rfind(t_error.id_9(), 0), 0u) << error();
        EXPECT_EQ(bytes("SAVE/BAD.SAV"), bad);
        // What was read before the damage is the caller's to release.
        visitor_array.free_all();
        cur_game.end_conds[0].clear();
    }
    game_file_array.clear_error();
    // Loads the undamaged save after the refused ones, to show that they left nothing behind that
    // disturbs a later load: one visitor and one goal, as saved.
    ASSERT_EQ(load_as("SAVE\\GOOD.SAV"), 1) << error();
    EXPECT_EQ(visitor_array.size(), 1);
    EXPECT_EQ(cur_game.end_conds[0].size(), 1u);
    visitor_array.free_all();
    cur_game.end_conds[0].clear();
}
