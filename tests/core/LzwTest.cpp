/*
 * Runs the file tools of Lzw on scratch folders: compressing and decompressing single files,
 * packing and unpacking a folder tree, and writing a tree index. The helpers use LzwCoder
 * directly, so expected streams and results do not depend on the file code under test. The tree
 * tools work on the current folder, which is why InFolder wraps those calls and returns
 * afterwards. Failure tests look at the folder as well as the result, since a refused input must
 * leave no files behind and no save changed.
 */
#include "core/FileTestDir.h"
#include "core/Lzw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<uint8_t>;

Bytes lzw_text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes lzw_stream(const Bytes& data) {
    auto coder = std::make_unique<LzwCoder>();
    int32_t bits = coder->compressed_bits(data.data(), int32_t(data.size()));
    Bytes out((bits + 7) / 8);
    coder->compress(data.data(), int32_t(data.size()), out.data(), int32_t(out.size()));
    return out;
}

// Gives an empty result both for an empty stream and for one the coder refuses, so a compare with
// non-empty data fails in either case.
Bytes lzw_expand(const Bytes& stream) {
    auto coder = std::make_unique<LzwCoder>();
    int32_t n = coder->expand(stream.data(), int32_t(stream.size()));
    Bytes out(n > 0 ? n : 0);
    if (n > 0) coder->expand(stream.data(), int32_t(stream.size()), out.data(), n);
    return out;
}

// Runs the tools inside a folder and goes back to where the test was.
class InFolder {
public:
    // The old folder is stored before the change. Where an InFolder stands after a FileTestDir in
    // the same scope, it is destroyed first, so the scratch folder is no longer the current one
    // when its owner goes.
    explicit InFolder(const std::string& dir) : back(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(back); }

private:
    fs::path back;
};

Bytes save_like(int n) {
    Bytes b;
    // Each 97 bytes start with 50 times 'S', then 47 varying bytes: i = 50 gives 650, of which the
    // low byte 138 is kept. The data thus has both long runs and changing parts.
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(i % 97 < 50 ? 'S' : i * 13));
    return b;
}

struct EntryRow {
    std::string folder, name;
    Bytes data;
};

// A packed archive written by hand, for entries the packer itself would never make.
Bytes archive_of(const std::vector<EntryRow>& rows_given) {
    int32_t n = int32_t(rows_given.size());
    // The layout is a 4-byte count, the entries, then the streams. Space for the entries is
    // reserved first because each offset is known only once the streams before it are in place.
    Bytes out(4 + sizeof(LzwPackEntry) * n);
    std::memcpy(out.data(), &n, 4);
    for (int32_t i = 0; i < n; ++i) {
        LzwPackEntry e{};
        // Copying one byte less than the field into a zeroed entry keeps a terminator even for a
        // name that is too long.
        std::strncpy(e.folder, rows_given[i].folder.c_str(), sizeof e.folder - 1);
        std::strncpy(e.name, rows_given[i].name.c_str(), sizeof e.name - 1);
        Bytes stream = lzw_stream(rows_given[i].data);
        // Offsets count from the start of the archive, and the size is that of the compressed
        // stream. Both must be taken before the stream is appended.
        e.offset = int32_t(out.size());
        e.size = int32_t(stream.size());
        std::memcpy(out.data() + 4 + sizeof(LzwPackEntry) * i, &e, sizeof e);
        out.insert(out.end(), stream.begin(), stream.end());
    }
    return out;
}
} // namespace

TEST(Lzw, DecompressFileNamesItsOutput) {
    FileTestDir dir;
    auto lzw = std::make_unique<Lzw>();
    const Bytes save = save_like(20000);
    const Bytes stream = lzw_stream(save);

    dir.write("X.SAV.lzw", stream);
    EXPECT_EQ(lzw->decompress_file(dir.path("X.SAV.lzw").c_str()), 1);
    EXPECT_EQ(dir.read("X.SAV"), save);
    EXPECT_EQ(dir.read("X.SAV.lzw"), stream); // the compressed file stays

    dir.write("GAME1.SAV", stream); // one extension: replaced in place
    EXPECT_EQ(lzw->decompress_file(dir.path("GAME1.SAV").c_str()), 1);
    EXPECT_EQ(dir.read("GAME1.SAV"), save);

    dir.write("v1.2/GAME2.SAV", stream); // a dot in a folder name does not count
    EXPECT_EQ(lzw->decompress_file(dir.path("v1.2\\GAME2.SAV").c_str()), 1);
    EXPECT_EQ(dir.read("v1.2/GAME2.SAV"), save);
    // If the last extension had been cut because of the dot in the folder name, the output would
    // have landed here.
    EXPECT_FALSE(fs::exists(dir.path("v1.2/GAME2")));
}

TEST(Lzw, DamagedSavesAreNeverOverwritten) {
    FileTestDir dir;
    auto lzw = std::make_unique<Lzw>();
    const Bytes stream = lzw_stream(save_like(5000));
    std::mt19937 rng(23);
    EXPECT_EQ(lzw->decompress_file(dir.path("none.SAV").c_str()), 0);
    for (int round = 0; round < 60; ++round) {
        Bytes bad;
        if (round % 3 == 0)
            bad.assign(stream.begin(), stream.begin() + rng() % stream.size()); // truncated
        else if (round % 3 == 1)
            for (size_t k = rng() % 300; k > 0; --k)
                bad.push_back(uint8_t(rng())); // foreign bytes
        else
            bad = lzw_text("MVSAVE01 a plain saved game, not a code stream");
        dir.write("GAME1.SAV", bad);
        // Damaged bytes can by chance still form a complete stream, so success is allowed; what
        // must hold is that a refusal leaves the file byte for byte as it was.
        if (lzw->decompress_file(dir.path("GAME1.SAV").c_str()) == 0) {
            EXPECT_EQ(dir.read("GAME1.SAV"), bad) << round;
        }
        // No temporary file is left behind either way.
        for (const auto& e : fs::directory_iterator(dir.dir))
            EXPECT_EQ(e.path().filename(), "GAME1.SAV");
    }
}

TEST(Lzw, CompressFileWritesAndRefuses) {
    FileTestDir dir;
    auto lzw = std::make_unique<Lzw>();
    const Bytes data = save_like(3000);
    dir.write("DATA.BIN", data);
    EXPECT_EQ(lzw->compress_file(dir.path("DATA.BIN").c_str()), 1);
    EXPECT_EQ(lzw_expand(dir.read("DATA.BIN.lzw")), data);

    dir.write("empty.bin", {});
    dir.write("Compress.EXE", data);
    dir.write("old.lzw", data);
    fs::create_directory(dir.path("folder"));
    // One case each for no data, the tool's own name in another case, a file already compressed, a
    // folder and a missing file.
    for (const char* refused : {"empty.bin", "Compress.EXE", "old.lzw", "folder", "missing.bin"})
        EXPECT_EQ(lzw->compress_file(dir.path(refused).c_str()), 0) << refused;
    EXPECT_FALSE(fs::exists(dir.path("empty.bin.lzw")));
    EXPECT_FALSE(fs::exists(dir.path("Compress.EXE.lzw")));
    EXPECT_FALSE(fs::exists(dir.path("folder.lzw")));
}

TEST(Lzw, PackAndUnpackATree) {
    FileTestDir src, dst;
    src.write("a.txt", lzw_text("first file, first file, first file"));
    src.write("sub/b.bin", save_like(10000));
    src.write("sub/deeper/c.txt", lzw_text("third"));
    src.write("empty.txt", {});
    src.write("skip.lzw", lzw_text("not taken"));
    src.write("compress.exe", lzw_text("not taken"));
    src.write("Compress.exe", lzw_text("taken: the packer compares this name with case"));
    auto lzw = std::make_unique<Lzw>();
    {
        InFolder in(src.dir);
        // The four are a.txt, sub/b.bin, sub/deeper/c.txt and Compress.exe. The empty file, the
        // .lzw file and the lower-case compress.exe are passed over.
        EXPECT_EQ(lzw->count_files(""), 4);
        EXPECT_EQ(lzw->pack_archive("PACK.ARC"), 1); // inside the tree: left out of itself
    }
    Bytes archive = src.read("PACK.ARC");
    int32_t n;
    std::memcpy(&n, archive.data(), 4);
    ASSERT_EQ(n, 4);
    LzwPackEntry first;
    std::memcpy(&first, archive.data() + 4, sizeof first);
    EXPECT_STREQ(first.folder, "");
    // Capital letters sort before small ones in byte order, so this name comes ahead of a.txt.
    EXPECT_STREQ(first.name, "Compress.exe");
    // The first stream starts right behind the count and four entries of 158 bytes, at 636. The
    // unary plus hands the macro a plain value instead of a reference to the field.
    EXPECT_EQ(+first.offset, 4 + 158 * 4);

    {
        InFolder in(dst.dir);
        EXPECT_EQ(lzw->unpack_files(src.path("PACK.ARC").c_str()), 1);
    }
    EXPECT_EQ(dst.read("a.txt"), src.read("a.txt"));
    EXPECT_EQ(dst.read("sub/b.bin"), src.read("sub/b.bin"));
    EXPECT_EQ(dst.read("sub/deeper/c.txt"), lzw_text("third"));
    EXPECT_EQ(dst.read("Compress.exe"), src.read("Compress.exe"));
    EXPECT_FALSE(fs::exists(dst.path("empty.txt")));
    EXPECT_FALSE(fs::exists(dst.path("compress.exe")));
}

TEST(Lzw, TreeIndexCompressesBesideEachFile) {
    FileTestDir dir;
    dir.write("one.txt", lzw_text("one one one one"));
    dir.write("sub/two.bin", save_like(700));
    auto lzw = std::make_unique<Lzw>();
    {
        InFolder in(dir.dir);
        EXPECT_EQ(lzw->write_tree_index("INDEX.IDX"), 1);
    }
    EXPECT_EQ(lzw_expand(dir.read("one.txt.lzw")), lzw_text("one one one one"));
    EXPECT_EQ(lzw_expand(dir.read("sub/two.bin.lzw")), save_like(700));
    Bytes index = dir.read("INDEX.IDX");
    ASSERT_EQ(index.size(), 4 + 2 * sizeof(LzwPackEntry));
    LzwPackEntry e[2];
    std::memcpy(e, index.data() + 4, sizeof e);
    EXPECT_STREQ(e[1].folder, "sub\\");
    // Unlike in the archive, offsets and sizes here count uncompressed bytes and leave out the
    // index header: the 15 characters of one.txt put the second file at 15.
    EXPECT_EQ(+e[0].offset, 0);
    EXPECT_EQ(+e[0].size, 15);
    EXPECT_EQ(+e[1].offset, 15);
    EXPECT_EQ(+e[1].size, 700);
}

TEST(Lzw, UnpackRefusesPathsOutOfTheFolderAndDamage) {
    FileTestDir dir;
    fs::create_directory(dir.path("target"));
    auto lzw = std::make_unique<Lzw>();
    struct Case {
        const char* what;
        std::vector<EntryRow> entries;
    } cases[] = {
        {"climbs out", {{"ok\\", "fine.txt", lzw_text("x")}, {"..\\", "evil.txt", lzw_text("x")}}},
        {"climbs deeper out", {{"a\\..\\..\\", "evil.txt", lzw_text("x")}}},
        {"absolute", {{"\\tmp\\", "evil.txt", lzw_text("x")}}},
        {"drive", {{"C:\\", "evil.txt", lzw_text("x")}}},
        {"name with a path", {{"", "../evil.txt", lzw_text("x")}}},
        {"name is a parent", {{"", "..", lzw_text("x")}}},
    };
    // Each archive is unpacked from inside target, so a path that climbs one level would put
    // evil.txt into the scratch folder itself.
    for (const Case& c : cases) {
        dir.write("bad.arc", archive_of(c.entries));
        {
            InFolder in(dir.path("target"));
            EXPECT_EQ(lzw->unpack_files(dir.path("bad.arc").c_str()), -1) << c.what;
        }
        // The first case has a good entry ahead of the bad one, so an empty folder shows that
        // nothing is written until the paths of all entries have been checked.
        EXPECT_TRUE(fs::is_empty(dir.path("target"))) << c.what;
        EXPECT_FALSE(fs::exists(dir.path("evil.txt"))) << c.what;
    }

    Bytes good = archive_of({{"d\\", "f.txt", save_like(400)}});
    InFolder in(dir.path("target"));
    // A missing archive gives 0, which sets it apart from the -1 for a refused one.
    EXPECT_EQ(lzw->unpack_files(dir.path("missing.arc").c_str()), 0);
    std::mt19937 rng(31);
    for (int round = 0; round < 80; ++round) {
        Bytes bad = good;
        // Odd rounds cut the archive at a random length; even rounds flip one bit behind the 162
        // bytes of count and entry.
        if (round % 2)
            bad.resize(rng() % good.size());
        else
            bad[4 + 158 + rng() % (good.size() - 4 - 158)] ^= uint8_t(1 << rng() % 8); // inside the stream
        dir.write("bad.arc", bad);
        int32_t r = lzw->unpack_files(dir.path("bad.arc").c_str());
        // A flipped bit may still decode, so 1 is accepted. Otherwise the result must be -1 with
        // nothing left in the folder.
        if (r != 1) {
            EXPECT_EQ(r, -1) << round;
            EXPECT_TRUE(fs::is_empty(".")) << round;
        }
        // A round that did unpack leaves this folder, which would make the emptiness check of a
        // later round fail.
        fs::remove_all("d");
    }
    // These four bytes read as the count -1.
    dir.write("neg.arc", {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(lzw->unpack_files(dir.path("neg.arc").c_str()), -1);
    // The count says 2, which calls for 316 bytes of entries, but only 3 follow.
    dir.write("short.arc", {2, 0, 0, 0, 1, 2, 3});
    EXPECT_EQ(lzw->unpack_files(dir.path("short.arc").c_str()), -1);
    dir.write("good.arc", good);
    // The undamaged archive must still unpack, which shows that the refusals above come from the
    // damage and not from the way the archive was built.
    EXPECT_EQ(lzw->unpack_files(dir.path("good.arc").c_str()), 1);
    EXPECT_EQ(dir.read("target/d/f.txt"), save_like(400));
}
