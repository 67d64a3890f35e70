// The sample-data builder: what each source becomes, how bad sources fail, and that
// builds are incremental and give the same bytes every time.
#include "core/Database.h"
#include "core/FileTestDir.h"
#include "core/ResLx.h"
#include "core/ResX.h"

#include "../../tools/mvdata/Build.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace {
namespace fs = std::filesystem;
using mvdata::BuildError;

// Each test writes sources under data/, builds them into game/ and reads the results back, either
// as raw bytes with output() or through the game's own readers (Database, ResX, ResLx). Tests of
// bad sources compare the text that failure() returns. Sources stay in place between builds of one
// test, so a later step must overwrite or remove whatever an earlier one left broken.
class MvdataTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    fs::path src() const { return fs::path(tmp.dir) / "data"; }
    fs::path game() const { return fs::path(tmp.dir) / "game"; }
    void source(const std::string& name, const std::string& text) { tmp.write_text("data/" + name, text); }
    // Built from the byte range and not from a C string, so zero bytes inside a file take part in
    // the comparison.
    std::string output(const std::string& name) {
        std::vector<uint8_t> b = tmp.read("game/" + name);
        return std::string(b.begin(), b.end());
    }
    // The builder number stands for the version of the tool: building with another number than
    // last time remakes every output, so tests of incremental builds must repeat the same one.
    mvdata::BuildResult build(uint64_t builder = 1) { return mvdata::build(src(), game(), builder); }
    // The message of the failed build.
    std::string failure() {
        // Only BuildError is turned into text; another exception leaves the function and fails the
        // test.
        try {
            build();
        } catch (const BuildError& e) {
            return e.what();
        }
        // Holds none of the expected messages, so a build that wrongly succeeds fails the caller's
        // search.
        return "(no error)";
    }
    // The least a set named STD needs to build: a HEADER table starting with these two fields, and
    // a record whose code equals the set's name.
    void add_std_header() { source("RESOURCE/STD.SET/HEADER.csv", "CODE:C:8,NAME:C:60\nSTD,Standard\n"); }
};

// The second line must equal the number of entries after the '#' line, here 2. Each entry is
// id|group|number|text with ascending ids.
const char* const TXR = "title\n2\ncomment\n#\n1|G|1|one\n2|G|2|two\n";
} // namespace

TEST_F(MvdataTest, SourcesBecomeTheFilesTheGameReads) {
    add_std_header();
    // The quotes keep the comma inside the first value. The second name ends in an e acute, two
    // bytes in UTF-8 but one in the table.
    source("RESOURCE/STD.SET/RECIPE.csv", "NAME:C:10,PRICE:N:6:2\n\"Soup, hot\",4.50\nCaf\xC3\xA9,12\n");
    source("RESOURCE/T_TEST.TXR", TXR);
    source("RESOURCE/NOTE.TXT", "na\xC3\xAFve \xE2\x82\xAC\nline 2\r\n");
    // The explicit length 6 carries the zero byte into the file. The lone line feed would show if
    // the picture were treated as text and given CR LF.
    source("RESOURCE/PIC.png", std::string("\x89PNG\0\n", 6));
    source("RESOURCE/LONG.RES.lx/a much longer member name.txt", "x");
    source("RESOURCE/LONG.RES.lx/B.csv", "V:C:1\nq\n");
    source("RESOURCE/SHORT.RES.x/B", "b");
    source("RESOURCE/SHORT.RES.x/A", "a");
    source("CURSOR.RES.csv", "ID:N:2\n1\n");
    source("README.md", "not a source");
    source(".hidden", "not a source");

    mvdata::BuildResult r = build();
    // An archive or set counts once, whatever its members: STD.SET, T_TEST.TXR, NOTE.TXT, PIC.png,
    // LONG.RES, SHORT.RES and CURSOR.RES.
    EXPECT_EQ(r.built, 7);
    EXPECT_FALSE(fs::exists(game() / "README.md"));
    EXPECT_FALSE(fs::exists(game() / ".hidden"));

    // Text goes from UTF-8 to code page 1252, where the euro sign is 0x80. A bare line feed gains
    // a carriage return, while a line that already ends in CR LF is not given a second one.
    EXPECT_EQ(output("RESOURCE/NOTE.TXT"), "na\xEFve \x80\r\nline 2\r\n");
    EXPECT_EQ(output("RESOURCE/PIC.png"), std::string("\x89PNG\0\n", 6));
    EXPECT_EQ(output("RESOURCE/T_TEST.TXR"), "title\r\n2\r\ncomment\r\n#\r\n1|G|1|one\r\n2|G|2|two\r\n");

    Database cursor((game() / "CURSOR.RES").c_str(), true, true);
    EXPECT_EQ(cursor.rec_count(), 1);
    // Records are numbered from 1, and a number is set to the right of its field, so 1 in width 2
    // reads " 1".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(cursor.read(1)), 2), " 1");

    ResX set;
    set.init((game() / "RESOURCE/STD.SET").c_str(), false, false);
    EXPECT_EQ(set.count, 2);
    // Without an .order file members are indexed by name, so HEADER comes before RECIPE.
    EXPECT_EQ(set.get_index("HEADER"), 1);
    int32_t n = set.get_index("RECIPE");
    ASSERT_EQ(n, 2);
    Database recipe;
    recipe.open_mem(set.read(n), true, set.get_data_size(n), "RECIPE");
    EXPECT_EQ(recipe.field_decimals("PRICE"), 2);
    // NAME takes 10 bytes, padded on the right, and PRICE 6, padded on the left: "Soup, hot " and
    // "  4.50".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(recipe.read(1)), 16), "Soup, hot   4.50");
    // Table text is stored in the DOS code page; the game's conversion gives the Windows text.
    char name[11] = {};
    // Only the ten bytes of the field are copied; the eleventh stays zero and ends the string.
    std::memcpy(name, recipe.read(2), 10);
    EXPECT_EQ(uint8_t(name[3]), 0x82);
    convert_dos_chars(name, 10);
    EXPECT_EQ(std::string(name), "Caf\xE9      ");

    ResLx lx;
    lx.init((game() / "RESOURCE/LONG.RES").c_str(), true, false);
    EXPECT_EQ(lx.get_index("B"), 1); // upper case sorts first
    EXPECT_EQ(std::string(reinterpret_cast<char*>(lx.read_by_name("a much longer member name.txt")), 1), "x");
    ResX x;
    x.init((game() / "RESOURCE/SHORT.RES").c_str(), false, false);
    // B was written first, so this index shows sorting by name and not the order of creation.
    EXPECT_EQ(x.get_index("A"), 1);
    EXPECT_EQ(x.get_index("B"), 2);
}

TEST_F(MvdataTest, OrderFileSetsTheIndexOrder) {
    source("A.RES.x/ONE", "1");
    source("A.RES.x/TWO", "2");
    // The reverse of the sorted order, so the file's effect can be seen. The blank line between
    // the names is skipped.
    source("A.RES.x/.order", "TWO\n\nONE\n");
    build();
    ResX x;
    x.init((game() / "A.RES").c_str(), false, false);
    EXPECT_EQ(x.get_index("TWO"), 1);
    EXPECT_EQ(x.get_index("ONE"), 2);

    source("A.RES.x/.order", "TWO\n");
    // The list must be complete: a member left out is an error and is not put at the end.
    EXPECT_NE(failure().find("does not list the member \"ONE\""), std::string::npos);
    source("A.RES.x/.order", "TWO\nONE\nTHREE\n");
    EXPECT_NE(failure().find(".order:3: no member \"THREE\""), std::string::npos);
}

// Archive settings: members taken from another folder of the sources (unless the archive has
// its own of the name), names in upper case,
// a zero byte after each member; and sources copied byte for byte.
TEST_F(MvdataTest, PackSettingsAndByteForByteSources) {
    source("SCRIPT/RPG/Game.txt", "\"G\" { }\n");
    source("SCRIPT/RPG/SUB.TXT", "s");
    // Comments and blank lines are allowed between the settings.
    source("RESOURCE/S.RES.lx/.pack", "# the event scripts\nfrom SCRIPT/RPG\nupper-case\n\nzero-end\n");
    source("RESOURCE/S.RES.lx/own", "o");
    source("RESOURCE/S.RES.lx/SUB.TXT", "mine"); // stands in for the one of SCRIPT/RPG
    source("RESOURCE/EMPTY.RES.lx/.pack", "# members come later\n");
    // The .bytes ending is dropped from the output's name and the content is not converted: the
    // lone line feed and the missing last line end must survive.
    source("SCRIPT/EXTRACTED/mixed.res.bytes", "1\r\na\nb~");
    build();
    EXPECT_EQ(output("SCRIPT/RPG/Game.txt"), "\"G\" { }\r\n"); // the sources are built as well
    EXPECT_EQ(output("SCRIPT/EXTRACTED/mixed.res"), "1\r\na\nb~");
    EXPECT_FALSE(fs::exists(game() / "SCRIPT/EXTRACTED/mixed.res.bytes"));
    // Opens the archive anew on each call, so it sees the file of the latest build. Taking the
    // stored size of each member keeps the added zero byte in the result.
    auto members = [this](const char* name) {
        ResLx lx;
        lx.init((game() / name).c_str(), true, false);
        std::vector<std::string> out;
        for (int32_t i = 1; i <= lx.count; ++i)
            out.push_back(std::string(lx.get_entry(i)->name) + "=" +
                          std::string(reinterpret_cast<char*>(lx.read(i)), size_t(lx.get_data_size(i))));
        return out;
    };
    // The lengths count the zero byte that zero-end adds, which a plain literal would lose:
    // "GAME.TXT=" is 9, the text with its CR LF 9 more, the zero 1, in all 19.
    EXPECT_EQ(members("RESOURCE/S.RES"),
              (std::vector<std::string>{std::string("GAME.TXT=\"G\" { }\r\n\0", 19),
                                        std::string("OWN=o\0", 6), std::string("SUB.TXT=mine\0", 13)}));
    EXPECT_TRUE(members("RESOURCE/EMPTY.RES").empty());

    // A file added to the folder the pack takes from remakes the pack.
    source("SCRIPT/RPG/NEW.TXT", "n");
    build();
    EXPECT_EQ(members("RESOURCE/S.RES").size(), 4u);

    source("RESOURCE/S.RES.lx/.pack", "from NOWHERE\n");
    EXPECT_NE(failure().find("\"NOWHERE\" is no folder of the sources"), std::string::npos);
    source("RESOURCE/S.RES.lx/.pack", "# fine\nzero\n");
    EXPECT_NE(failure().find(".pack:2: \"zero\": a setting is"), std::string::npos);
    source("RESOURCE/S.RES.lx/.pack", "from SCRIPT/RPG\nupper-case\n");
    source("RESOURCE/S.RES.lx/GAME.TXT", "twice");
    // An own member replaces a taken one only under the same spelling, as SUB.TXT did above.
    // GAME.TXT and Game.txt differ until upper-case makes them equal, and that is a clash.
    EXPECT_NE(failure().find("member name \"GAME.TXT\" is used twice"), std::string::npos);
}

TEST_F(MvdataTest, BuildsAreIncrementalAndTheSameEveryTime) {
    add_std_header();
    source("RESOURCE/T_TEST.TXR", TXR);
    source("RESOURCE/GONE.TXT", "soon gone");
    EXPECT_EQ(build().built, 3);
    std::string set_bytes = output("RESOURCE/STD.SET");
    // Kept to tell a file that was made again and found equal from one that was written again.
    fs::file_time_type set_time = fs::last_write_time(game() / "RESOURCE/STD.SET");

    mvdata::BuildResult again = build();
    EXPECT_EQ(again.built, 0);
    EXPECT_EQ(again.up_to_date, 3);

    // A newer builder remakes everything, but unchanged bytes are not rewritten.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // All three count as built although none is rewritten. The pause before it makes a rewrite
    // show as a later file time.
    EXPECT_EQ(build(2).built, 3);
    EXPECT_EQ(output("RESOURCE/STD.SET"), set_bytes);
    EXPECT_EQ(fs::last_write_time(game() / "RESOURCE/STD.SET"), set_time);

    // A changed source remakes its output only; a removed source removes its output.
    source("RESOURCE/T_TEST.TXR", "title\n1\n#\n5|G|1|five\n");
    fs::remove(src() / "RESOURCE/GONE.TXT");
    // The same builder number as the last build; another would remake everything and hide which
    // output the changed source affects.
    mvdata::BuildResult changed = build(2);
    EXPECT_EQ(changed.built, 1);
    EXPECT_EQ(changed.removed, 1);
    EXPECT_FALSE(fs::exists(game() / "RESOURCE/GONE.TXT"));

    // A member added to a set remakes the set.
    source("RESOURCE/STD.SET/CITY.csv", "NAME:C:8\nLakeside\n");
    EXPECT_EQ(build(2).built, 1);
    EXPECT_NE(output("RESOURCE/STD.SET"), set_bytes);

    // A fresh folder gets the same bytes.
    fs::path other = fs::path(tmp.dir) / "other";
    // A new target holds nothing to reuse, so equal bytes show that the set depends on its sources
    // alone and not on the folder or the time.
    mvdata::build(src(), other, 2);
    std::ifstream in(other / "RESOURCE/STD.SET", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), output("RESOURCE/STD.SET"));
}

TEST_F(MvdataTest, AFailedBuildNamesTheSourceAndKeepsWhatWasBuilt) {
    source("T.csv", "A:C:2\nok\n");
    build();
    std::string before = output("T");
    source("T.csv", "A:C:2\nok\ntoo long\n");
    EXPECT_NE(failure().find("T.csv:3: field A: \"too long\" is longer than 2 bytes"), std::string::npos);
    // The failed build leaves the earlier output as it was, so the game folder still holds the
    // last good table.
    EXPECT_EQ(output("T"), before);
    // The manifest was not updated, so the fixed source is built again.
    source("T.csv", "A:C:2\nok\nno\n");
    EXPECT_EQ(build().built, 1);
}

TEST_F(MvdataTest, BadTableSourcesFailWithTheirLine) {
    struct Case {
        const char* csv;
        const char* message;
    } cases[] = {
        {"", "T.csv:1: the first line must hold the field definitions"},
        {"A:C\n", "T.csv:1: field definition \"A:C\" is not NAME:TYPE:WIDTH[:DECIMALS]"},
        {"ELEVENCHARS:C:1\n", "field name \"ELEVENCHARS\" must have 1 to 10 characters"},
        {"A:C:1,a:C:1\n", "field name \"a\" is used twice"},
        {"A:X:1\n", "field A: type must be one of C, N, F, L, D"},
        {"A:C:0\n", "field A: width must be 1 to 65535"},
        {"A:C:4:2\n", "field A: decimals belong to N fields"},
        {"A:N:3:3\n", "field A: decimals belong to N fields"},
        {"A:L:2\n", "an L field has width 1"},
        {"A:C:1,B:C:1\nx\n", "T.csv:2: 1 values for 2 fields"},
        {"A:N:4\n\n\n12a\n", "T.csv:4: field A: \"12a\" is not a number"},
        {"A:N:2\n123\n", "\"123\" is wider than 2"},
        {"A:L:1\nX\n", "\"X\" is not one of T, F, Y, N, ?"},
        {"A:D:8\n2002011\n", "is not YYYYMMDD"},
        {"A:C:5\n\"open\n", "T.csv:2: a quoted value is not closed"},
        {"A:C:5\n\"a\"b\n", "text follows a closing quote"},
        {"A:C:5\n\\x{4}\n", "needs pairs of hex digits"},
        {"A:C:5\n\\x{41\n", "without its closing"},
        {"A:C:5\n\xE2\x82\xAC\n", "character U+20AC has no DOS code page byte"},
        {"A:C:5\n\xC3\x28\n", "T.csv:2: not UTF-8 text"},
        {"A:C:5\nx\n@row 3\n", "T.csv:3: rows to fill but no @filler line before"},
        {"A:C:5\n@filler f\nx\ny\n@row 2\n", "T.csv:5: row 2 is already past row 1"},
        {"A:C:5\n@rows three\n", "T.csv:2: unknown directive"},
        {"A:C:5\n@fill 3\n", "T.csv:2: unknown directive"},
    };
    // Each case overwrites the same source, so only one fault is present in a build.
    for (const Case& c : cases) {
        source("T.csv", c.csv);
        std::string message = failure();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.csv << " gave: " << message;
    }
}

TEST_F(MvdataTest, ValuesAreStoredAsTheGameReadsThem) {
    // A doubled quote inside quotes stands for one quote, and spaces inside quotes are kept.
    // \x{...} gives raw bytes that skip the code page conversion, and empty values become blanks.
    source("T.csv", "T:C:6,N:N:5,L:L:1,D:D:8\n\" a \"\"q\",-1.5,y,20020101\n\\x{00 01 20 FF}\\x{41},,,\n");
    build();
    Database t((game() / "T").c_str(), true, true);
    // The fields take 6, 5, 1 and 8 bytes, 20 in all: five characters of text and one blank, "
    // -1.5", "y" and the date.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t.read(1)), 20), " a \"q  -1.5y20020101");
    // The literal is split after \xFF because A is a hex digit and would be read as part of the
    // escape. Five given bytes and one blank fill T; the other 14 are the empty fields.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t.read(2)), 20), std::string("\0\x01\x20\xFF"
                                                                               "A ",
                                                                               6) +
                                                                       std::string(14, ' '));
}

TEST_F(MvdataTest, FillerRowsKeepTheNamedRowsAtTheirNumbers) {
    // @row 3 fills rows 1 and 2 from the pattern, so NAMED lands on 3 and NEXT on 4. @row 7 fills
    // 5 and 6, and @rows 8 fills up to a total of 8. {n} is the row number and {n3} the same with
    // zeros to three digits.
    source("T.csv", "C:C:8,N:N:3\n@filler T{n3},{n}\n@row 3\nNAMED,30\nNEXT,40\n@row 7\nLAST,70\n@rows 8\n");
    build();
    Database t((game() / "T").c_str(), true, true);
    ASSERT_EQ(t.rec_count(), 8);
    const char* rows[] = {"T001      1", "T002      2", "NAMED    30", "NEXT     40",
                          "T005      5", "T006      6", "LAST     70", "T008      8"};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(std::string(reinterpret_cast<char*>(t.read(n)), 11), rows[n - 1]) << n;
}

TEST_F(MvdataTest, DataSetsNameThemselves) {
    // Each step below mends the fault before it and brings in the next one, so the order of the
    // steps matters.
    source("RESOURCE/STD.SET/CITY.csv", "NAME:C:8\nx\n");
    EXPECT_NE(failure().find("STD.SET: a data set needs the table HEADER"), std::string::npos);
    source("RESOURCE/STD.SET/HEADER.csv", "CODE:C:6,NAME:C:60\nSTD,x\n");
    EXPECT_NE(failure().find("HEADER starts with the fields CODE:C:8,NAME:C:60"), std::string::npos);
    source("RESOURCE/STD.SET/HEADER.csv", "CODE:C:8,NAME:C:60\n");
    EXPECT_NE(failure().find("HEADER needs a record"), std::string::npos);
    // A code that merely begins with the set's name is not enough; the two must be equal.
    source("RESOURCE/STD.SET/HEADER.csv", "CODE:C:8,NAME:C:60\nSTDX,x\n");
    EXPECT_NE(failure().find("the code \"STDX\" must be the set's name \"STD\""), std::string::npos);
    source("RESOURCE/STD.SET/HEADER.csv", "CODE:C:8,NAME:C:60\nSTD,x\n");
    source("RESOURCE/STD.SET/NOTES", "text");
    EXPECT_NE(failure().find("NOTES: a data set holds tables (.csv) only"), std::string::npos);
    // Left in place, this file could stop the build before the long member name is reached.
    fs::remove(src() / "RESOURCE/STD.SET/NOTES");
    source("RESOURCE/STD.SET/TOOLONGNAME.csv", "A:C:1\n");
    EXPECT_NE(failure().find("member name \"TOOLONGNAME\" must have 1 to 8 characters"), std::string::npos);
}

TEST_F(MvdataTest, BadTextSourcesFailWithTheirLine) {
    struct Case {
        const char* name;
        // A std::string and not a pointer, because the case for B.TXT holds a zero byte in the
        // middle.
        std::string text;
        const char* message;
    } cases[] = {
        {"A.TXT", "ok\nbad \xC3\n", "A.TXT:2: not UTF-8 text"},
        {"B.TXT", std::string("a\0b", 3), "B.TXT:1: a zero byte"},
        {"C.TXT", "\xE2\x86\x92", "character U+2192 is not in code page 1252"},
        {"T_A.TXR", "\n1\n#\n1|G|1|x\n", "T_A.TXR:1: line 1 must not be empty"},
        {"T_B.TXR", "t\nx\n#\n", "T_B.TXR:2: line 2 must hold the number of entries"},
        {"T_C.TXR", "t\n1\n1|G|1|x\n", "no line beginning with '#'"},
        {"T_D.TXR", "t\n3\n#\n1|G|1|x\n2|G|2|y\n\n", "T_D.TXR:2: line 2 says 3 entries, the file has 2"},
        {"T_J.TXR", "t\n2\n#\n1|G|1|x\n\n2|G|2|y\n", "T_J.TXR:5: an empty line among the entries"},
        {"T_E.TXR", "t\n2\n#\n2|G|1|x\n2|G|2|y\n", "T_E.TXR:5: the ids must ascend"},
        {"T_F.TXR", "t\n1\n#\n1|G|1\n", "T_F.TXR:4: an entry is id|group|number|text"},
        {"T_G.TXR", "t\n1\n#\n1|NINECHARS|1|x\n", "the group \"NINECHARS\" is longer than 8"},
        {"T_H.TXR", "t\n1\n#\n1|G|one|x\n", "the number \"one\" is not a number"},
        {"T_I.TXR", "t\n1\n#\n1|G|1|" + std::string(506, 'x') + "\n", "T_I.TXR:4: the line has 512"},
    };
    for (const Case& c : cases) {
        // The cases use different file names, so the last bad source must go or its error could be
        // reported instead.
        fs::remove_all(src());
        source(c.name, c.text);
        std::string message = failure();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << " gave: " << message;
    }
}

TEST_F(MvdataTest, OutputsMayNotCollide) {
    // Names that differ only in case collide, even where the file system would keep both.
    source("RESOURCE/a.txt", "x");
    source("RESOURCE/A.TXT", "y");
    EXPECT_NE(failure().find("makes RESOURCE/a.txt, as does"), std::string::npos);
    fs::remove_all(src());
    // Here the sources have different names but both make X.RES, one as a plain copy and one as an
    // archive.
    source("X.RES", "text");
    source("X.RES.x/A", "a");
    EXPECT_NE(failure().find("as does"), std::string::npos);
    fs::remove_all(src());
    source("X.RES.x/SUB/A", "a");
    EXPECT_NE(failure().find("an archive folder holds files only"), std::string::npos);
}

TEST_F(MvdataTest, PointerShapesBecomeATableAndAShapeFile) {
    // One source gives two outputs: the pixels in I_CURSOR.RES and a table in CURSOR.RES that
    // points into them. An empty line ends a shape's rows.
    source("RESOURCE/CURSOR.RES.shapes", "# shapes\ncolour . 255\ncolour K 0\n\nshape ONE 1 0\nK.K\n.K.\n\n"
                                         "shape TWO 0 1\nK\nK\n");
    build();
    const std::string pieces = output("RESOURCE/I_CURSOR.RES");
    // Each piece is a four-byte length, width and height in two bytes each, then one colour byte
    // per pixel, row by row. The length leaves itself out: shape ONE is 3 x 2, so 2 + 2 + 6 = 10.
    const std::string expected_pieces = std::string("\x0A\0\0\0\x03\0\x02\0\0\xFF\0\xFF\0\xFF", 14) +
                                        std::string("\x06\0\0\0\x01\0\x02\0\0\0", 10);
    EXPECT_EQ(pieces, expected_pieces);

    Database db((game() / "RESOURCE/CURSOR.RES").string().c_str(), true);
    ASSERT_EQ(db.rec_count(), 2);
    const uint8_t* rec = db.read(2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec), 14), "TWO       0  1");
    int32_t offset = 0;
    // After 14 bytes of text, the name and the hot spot, the offset is stored as a raw four-byte
    // integer and not as digits.
    std::memcpy(&offset, rec + 14, 4);
    // The first piece takes 4 + 10 bytes, so the second begins at 14.
    EXPECT_EQ(offset, 14);
}

TEST_F(MvdataTest, BadShapeSourcesFailWithTheirLine) {
    struct Case {
        const char* text;
        // Faults of a shape as a whole, such as a hot spot outside it or no rows, name the line of
        // its "shape" command; a fault in a row names the row. The hot spot counts from 0, so x =
        // 1 is outside a shape one pixel wide.
        const char* message;
    } cases[] = {
        {"colour K 0\nshape A 0 0\nK\nKK\n", "S.shapes:4: every row of a shape has the same length"},
        {"colour K 0\nshape A 0 0\nKx\n", "S.shapes:3: no colour for 'x'"},
        {"colour KK 0\n", "S.shapes:1: a colour is"},
        {"colour K 256\n", "S.shapes:1: a colour is"},
        {"shape LONGNAME9 0 0\n", "S.shapes:1: a shape is"},
        {"colour K 0\nshape A 1 0\nK\n", "S.shapes:2: the hot spot lies outside the shape A"},
        {"colour K 0\nshape A 0 0\n\n", "S.shapes:2: the shape A has no rows"},
        {"colour K 0\nshape A 0 0\nKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK\n", "larger than 32 x 32"},
        {"wrong\n", "S.shapes:1: expected a colour, a shape or a comment"},
        {"# nothing\n", "S.shapes: no shapes"},
    };
    for (const Case& c : cases) {
        source("S.shapes", c.text);
        std::string message = failure();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " gave: " << message;
    }
}

TEST_F(MvdataTest, VariantFamiliesMakeOneFilePerVariantOfTheSharedBody) {
    // The lines before "---" name the outputs and their defines; what follows is the body they
    // share.
    source("SHADER/fam.variants", "# two of one body\nvariant a.pso\nvariant sub/b.pso X Y=2\n---\nbody\n");
    build();
    EXPECT_EQ(output("SHADER/a.pso"), "// a.pso, made from fam.variants\r\nbody\r\n");
    // A bare name becomes a define without a value, and NAME=value one with it. The defines stand
    // before the body so that it can test them.
    EXPECT_EQ(output("SHADER/sub/b.pso"),
              "// sub/b.pso, made from fam.variants\r\n#define X\r\n#define Y 2\r\nbody\r\n");
    EXPECT_FALSE(fs::exists(game() / "SHADER" / "fam.variants"));
}

TEST_F(MvdataTest, BadVariantSourcesFailWithTheirLine) {
    struct Case {
        const char* text;
        // A repeated name is reported at its second use, and a name that would climb out of the
        // output folder with ".." is refused.
        const char* message;
    } cases[] = {
        {"variant a\nbody\n", "V.variants:2: a line is"},
        {"variant a\n", "V.variants: no \"---\" line"},
        {"---\nbody\n", "V.variants: no variant"},
        {"variant a\nvariant a\n---\n", "V.variants:2: \"a\" stands twice"},
        {"variant ../a\n---\n", "V.variants:1: \"../a\" must stay inside"},
        {"variant a =1\n---\n", "V.variants:1: \"=1\" names no define"},
    };
    for (const Case& c : cases) {
        source("V.variants", c.text);
        std::string message = failure();
        EXPECT_NE(message.find(c.message), std::string::npos) << c.text << " gave: " << message;
    }
}

TEST_F(MvdataTest, PalettesHaveAHeadAnd256Colours) {
    std::string text = "# grey ramp\n";
    // Red rises while green falls, so swapped channels or a shifted entry would show in the checks
    // below.
    for (int i = 0; i < 256; ++i)
        text += std::to_string(i) + " " + std::to_string(255 - i) + " 7\n";
    source("RESOURCE/PAL_X.PAL.txt", text);
    build();
    const std::string pal = output("RESOURCE/PAL_X.RES");
    // An eight-byte head, then 256 colours of three bytes each.
    ASSERT_EQ(pal.size(), 8u + 768u);
    EXPECT_EQ(pal.substr(0, 8), std::string(8, '\0'));
    EXPECT_EQ(uint8_t(pal[8 + 3 * 200]), 200);
    // Green of colour 200 is 255 - 200 = 55.
    EXPECT_EQ(uint8_t(pal[8 + 3 * 200 + 1]), 55);

    source("RESOURCE/PAL_X.PAL.txt", "1 2\n");
    EXPECT_NE(failure().find("PAL_X.PAL.txt:1: a colour is three numbers"), std::string::npos);
    // Three numbers this time, but 256 does not fit a byte and is refused with the same message.
    source("RESOURCE/PAL_X.PAL.txt", "1 2 256\n");
    EXPECT_NE(failure().find("PAL_X.PAL.txt:1: a colour is three numbers"), std::string::npos);
    source("RESOURCE/PAL_X.PAL.txt", "1 2 3\n");
    EXPECT_NE(failure().find("1 colours, 256 expected"), std::string::npos);
}
