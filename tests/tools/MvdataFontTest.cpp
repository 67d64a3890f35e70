// Font sheets of the sample-data builder against FreeType's own drawing of each glyph: every
// character the font maps is in its cell, on the sheet's one baseline, drawn as FreeType
// draws it (composite glyphs included); what is not mapped stays empty.
#include "core/FileTestDir.h"
#include "support/TestPaths.h"
#include "TinyFont.h"

#include "../../tools/mvdata/Font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// FreeType's picture of a character at a given scale, from the glyph's own outline: coverage
// `w` x `h`, its top-left texel at (left, top) from the glyph's origin, y down.
struct PeerGlyph {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> cover;
    int at(int x, int y) const {
        x -= left, y -= top;
        return x >= 0 && y >= 0 && x < w && y < h ? cover[size_t(y) * w + x] : 0;
    }
    bool inked() const {
        for (uint8_t c : cover)
            if (c) return true;
        return false;
    }
};

class MvdataFontTest : public ::testing::Test {
protected:
    FT_Library lib = nullptr;
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&lib), 0); }
    void TearDown() override { FT_Done_FreeType(lib); }

    PeerGlyph peer(FT_Face face, int ch, float scale) {
        PeerGlyph p;
        const FT_UInt g = ch ? FT_Get_Char_Index(face, FT_ULong(ch)) : 0;
        if (!g || FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return p;
        FT_Outline& o = face->glyph->outline;
        if (o.n_points == 0) return p;
        // Font units to 26.6 pixels.
        const auto k = FT_Fixed(std::lround(double(scale) * 64 * 65536));
        FT_Matrix m{k, 0, 0, k};
        FT_Outline_Transform(&o, &m);
        FT_BBox b;
        FT_Outline_Get_CBox(&o, &b);
        const int x0 = int(std::floor(b.xMin / 64.0)), y0 = int(std::floor(b.yMin / 64.0));
        const int x1 = int(std::ceil(b.xMax / 64.0)), y1 = int(std::ceil(b.yMax / 64.0));
        FT_Outline_Translate(&o, -x0 * 64, -y0 * 64);
        p.left = x0, p.top = -y1, p.w = x1 - x0, p.h = y1 - y0;
        p.cover.assign(size_t(p.w) * p.h, 0);
        FT_Bitmap bm{};
        bm.rows = unsigned(p.h), bm.width = unsigned(p.w), bm.pitch = p.w;
        bm.buffer = p.cover.data();
        bm.num_grays = 256;
        bm.pixel_mode = FT_PIXEL_MODE_GRAY;
        EXPECT_EQ(FT_Outline_Get_Bitmap(lib, &o, &bm), 0);
        return p;
    }

    // Checks every cell of the sheet against FreeType, allowing the clipping `clip` names.
    // Returns the codes that failed, with why.
    enum class Clip { none, not_top, any };
    std::string check_sheet(const mvdata::FontSheet& s, Clip clip) {
        const ImageData img = mvdata::font_image(s, "sheet");
        const mvdata::FontLayout layout = mvdata::font_layout(s, "sheet");
        FT_Face face = nullptr;
        if (FT_New_Face(lib, s.ttf.c_str(), 0, &face) != 0) return "cannot open " + s.ttf;
        std::string failed;
        for (int code = s.first; code <= s.last; ++code) {
            const int i = code - s.first;
            const int cx = s.gap + (i % s.per_row) * (s.cell_w + s.gap);
            const int cy = s.gap + (i / s.per_row) * (s.cell_h + s.gap);
            // The glyph's coverage only: the white glyph lies over an outline's black edge, so
            // its share of a texel is the white there times the alpha.
            auto cover = [&](int x, int y) {
                const uint8_t* t = img.level_data(0, 0) + (size_t(cy + y) * img.width + size_t(cx + x)) * 4;
                return (int(t[0]) * t[3] + 127) / 255;
            };
            const PeerGlyph p = peer(face, mvdata::cp1252_char(code), layout.scale);
            // The glyph starts at the cell's left edge (inside the outline's room) when it would
            // reach left of its origin; it is drawn inside the cell less the outline's room.
            const int pen = s.outline + std::max(0, -p.left);
            const int x_end = s.cell_w - s.outline, y_end = s.cell_h - s.outline;
            int ink = 0, inside = 0, worst = 0, clipped = 0, above = 0;
            for (int y = 0; y < s.cell_h; ++y)
                for (int x = 0; x < s.cell_w; ++x) {
                    const bool drawable = x >= s.outline && y >= s.outline && x < x_end && y < y_end;
                    const int want = drawable ? p.at(x - pen, y - layout.baseline) : 0;
                    ink += cover(x, y) > 0;
                    inside += want > 0;
                    worst = std::max(worst, std::abs(cover(x, y) - want));
                }
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    if (!p.cover[size_t(y) * p.w + x]) continue;
                    const int tx = pen + p.left + x, ty = layout.baseline + p.top + y;
                    clipped += tx < s.outline || ty < s.outline || tx >= x_end || ty >= y_end;
                    above += ty < s.outline;
                }
            // The rasterisers flatten curves differently (up to about a third of a texel): a
            // misplaced or missing part differs by far more.
            std::string why;
            if (inside && !ink)
                why = "empty";
            else if (!p.inked() && ink)
                why = "drawn, but the font maps no outline";
            else if (worst > 100)
                why = "differs by " + std::to_string(worst);
            else if (clip == Clip::none && clipped)
                why = std::to_string(clipped) + " texels clipped";
            else if (clip == Clip::not_top && above)
                why = std::to_string(above) + " texels clipped at the top";
            if (!why.empty()) failed += " " + std::to_string(code) + " (" + why + ")";
        }
        FT_Done_Face(face);
        return failed;
    }
};

mvdata::FontSheet sheet(const std::string& ttf, int pixels, int cell, int outline = 0) {
    mvdata::FontSheet s;
    s.ttf = ttf;
    s.pixels = pixels;
    s.cell_w = s.cell_h = cell;
    s.per_row = 32;
    s.first = 33;
    s.last = 255;
    s.outline = outline;
    return s;
}

const std::string LIBERATION = "/usr/share/fonts/truetype/liberation2/";
const std::string FREEFONT = "/usr/share/fonts/truetype/freefont/";
const std::string DEJAVU = mvdata::DEJAVU_FOLDER;

} // namespace

// Accented capitals reach above the font's ascent: with the ascent rounded down they used to
// land above the cell and vanish. FreeSerif's trade mark sign is a composite whose components
// keep their offsets unscaled.
TEST_F(MvdataFontTest, EveryMappedCharacterIsDrawnAsFreeTypeDrawsIt) {
    const mvdata::FontSheet cases[] = {
        sheet(LIBERATION + "LiberationSans-Bold.ttf", 24, 32),
        sheet(DEJAVU + "DejaVuSans.ttf", 13, 17),
        sheet(DEJAVU + "DejaVuSans.ttf", 14, 18),
        sheet(FREEFONT + "FreeSerifBold.ttf", 24, 32),
        sheet(FREEFONT + "FreeSerifBold.ttf", 12, 16),
        sheet(DEJAVU + "DejaVuSans-Bold.ttf", 14, 20, 1),
    };
    for (const mvdata::FontSheet& s : cases)
        EXPECT_EQ(check_sheet(s, Clip::none), "") << s.ttf << " at " << s.pixels << " pixels";
}

// A component's offset is scaled with the component only where the font flags it so.
TEST_F(MvdataFontTest, ComponentOffsetsAreScaledOnlyWhenTheFontSaysSo) {
    FileTestDir tmp;
    const struct {
        uint16_t flag;
        int left; // the first inked column of 'B': the offset of 1000 units at 10 texels per 1000
    } cases[] = {{0x1000, 10}, {0, 10}, {0x0800, 5}};
    for (const auto& c : cases) {
        const std::string ttf = "tiny" + std::to_string(c.flag) + ".ttf";
        tmp.write(ttf, tiny_font(c.flag));
        mvdata::FontSheet s = sheet(tmp.path(ttf), 10, 16);
        s.first = 'A', s.last = 'B';
        EXPECT_EQ(check_sheet(s, Clip::none), "") << c.flag;
        const ImageData img = mvdata::font_image(s, "sheet");
        // 'B' is the half-size square, 2.5 texels wide and high, standing on the baseline.
        const int cx = s.gap + s.cell_w + s.gap;
        const int baseline = mvdata::font_layout(s, "sheet").baseline;
        int left = s.cell_w, right = -1, top = s.cell_h, bottom = -1;
        for (int y = 0; y < s.cell_h; ++y)
            for (int x = 0; x < s.cell_w; ++x)
                if (img.level_data(0, 0)[(size_t(s.gap + y) * img.width + size_t(cx + x)) * 4 + 3])
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
        EXPECT_EQ(left, c.left) << c.flag;
        EXPECT_EQ(right, c.left + 2) << c.flag;
        EXPECT_EQ(top, baseline - 3) << c.flag;
        EXPECT_EQ(bottom, baseline - 1) << c.flag;
    }
}

// The game's own sheets: no mapped character missing, none clipped at the top.
TEST_F(MvdataFontTest, TheSampleSheetsHoldEveryMappedCharacter) {
    const std::filesystem::path data = std::filesystem::path(MV_TEST_FIXTURES) / "../../data";
    int sheets = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data)) {
        if (e.path().extension() != ".font") continue;
        std::ifstream in(e.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const mvdata::FontSheet s = mvdata::parse_font(text, e.path().string());
        EXPECT_EQ(check_sheet(s, Clip::not_top), "") << e.path();
        ++sheets;
    }
    EXPECT_GT(sheets, 0);
}

// A cell too small for the glyphs clips them to the cell: each character keeps what fits of it,
// and the gaps between the cells stay clear.
TEST_F(MvdataFontTest, GlyphsLargerThanTheCellAreClipped) {
    mvdata::FontSheet s = sheet(DEJAVU + "DejaVuSans-Bold.ttf", 14, 11, 1);
    s.gap = 2;
    EXPECT_EQ(check_sheet(s, Clip::any), "");
    const ImageData img = mvdata::font_image(s, "sheet");
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            const bool gap = x % uint32_t(s.cell_w + s.gap) < uint32_t(s.gap) ||
                             y % uint32_t(s.cell_h + s.gap) < uint32_t(s.gap);
            if (gap) {
                ASSERT_EQ(img.level_data(0, 0)[(size_t(y) * img.width + x) * 4 + 3], 0) << x << "," << y;
            }
        }
}

// A font file that is missing or is no font fails naming the sheet's source.
TEST_F(MvdataFontTest, AnUnreadableFontNamesTheSheet) {
    FileTestDir tmp;
    tmp.write_text("junk.ttf", std::string(4096, 'x'));
    for (const std::string& ttf : {tmp.path("junk.ttf"), tmp.path("missing.ttf")}) {
        try {
            mvdata::font_image(sheet(ttf, 12, 16), "F/SHEET.TGA.font");
            ADD_FAILURE() << ttf << " was accepted";
        } catch (const mvdata::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find("F/SHEET.TGA.font"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("cannot read the font"), std::string::npos) << e.what();
        }
    }
}

// A glyph's soft edge takes the text's colour: without an outline every texel round the ink is
// white, so the colour a text is drawn in tints its edge also where a scaled text samples between
// texels; with one, the faint texels beside the glyph's
// core blend into the dark edge under them. Over a white page such a texel shows no lighter
// than its own coverage; left white, the outline read as broken, a light halo round the text.
TEST_F(MvdataFontTest, SoftEdgesCarryTheTextColourOrTheOutline) {
    for (const int outline : {0, 1}) {
        const mvdata::FontSheet s = sheet(DEJAVU + "DejaVuSans-Bold.ttf", 10, 14, outline);
        const ImageData img = mvdata::font_image(s, "sheet");
        const uint8_t* px = img.level_data(0, 0);
        auto alpha_at = [&](int x, int y) { return int(px[(size_t(y) * img.width + size_t(x)) * 4 + 3]); };
        int faint = 0, wrong = 0;
        for (int y = 1; y + 1 < int(img.height); ++y)
            for (int x = 1; x + 1 < int(img.width); ++x) {
                const uint8_t* t = px + (size_t(y) * img.width + size_t(x)) * 4;
                if (!outline) {
                    // The clear texels beside the ink too: a scaled text samples between them.
                    const bool beside_ink = alpha_at(x - 1, y) || alpha_at(x + 1, y) || alpha_at(x, y - 1) ||
                                            alpha_at(x, y + 1) || t[3];
                    wrong += beside_ink && (t[0] != 255 || t[1] != 255 || t[2] != 255);
                    continue;
                }
                const int cover = (int(t[0]) * t[3] + 127) / 255;
                bool core_near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const uint8_t* n = px + (size_t(y + dy) * img.width + size_t(x + dx)) * 4;
                        core_near = core_near || (n[0] == 255 && alpha_at(x + dx, y + dy) == 255);
                    }
                if (!core_near || cover == 0 || cover == 255) continue;
                ++faint;
                const int on_white = (int(t[0]) * t[3] + 255 * (255 - t[3]) + 127) / 255;
                wrong += on_white > cover + 2;
            }
        EXPECT_EQ(wrong, 0) << "outline " << outline;
        if (outline) EXPECT_GT(faint, 100) << "soft edges beside the glyphs' cores";
    }
}
