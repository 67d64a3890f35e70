// Sprite definitions: the text format (header, running frame, keys and sub-frames), the
// frame search by animation, direction and time, and the quads built from a frame group.
#include "PlaneDrawFixture.h"

#include "core/FileTxt.h"
#include "mesh/SpriteDef.h"
#include "platform/MessageBox.h"
#include "render/Math3D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A sprite from an inline text; lines end in CR LF as the game's texts do.
std::unique_ptr<SpriteDef> sprite(const std::string& text) {
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    FileTxt f;
    // The reader works on the string's own memory, so crlf is declared before f and outlives it.
    f.file_open_mem(crlf.data(), int32_t(crlf.size()));
    // load gives null for a text that is not a sprite; otherwise the caller owns the result.
    return std::unique_ptr<SpriteDef>(SpriteDef::load(f));
}

int32_t frame_at(const SpriteDef& s, int32_t anim, int32_t dir, uint32_t t, int32_t* mirrored = nullptr,
                 int32_t* count = nullptr) {
    // Both start at -1, a value that tells an output get_frame never wrote from a real 0.
    int32_t m = -1, n = -1;
    const int32_t r = s.get_frame(anim, dir, t, &m, &n);
    if (mirrored) *mirrored = m;
    if (count) *count = n;
    return r;
}

// Four linear frames of "walk" (1000 ms, looping) and of "jump" (1000 ms, once), direction 0.
const char* TWO_ANIMS =
    "sprite S\n{\nanimated yes\nbitmap_dir 1\nanimation walk 1000 loop\nanimation jump, 1000\n}\n"
    "frame { animation walk linear_frame 0 rect 0 0 32 32 }\n"
    "frame { linear_frame 1 rect_nextx 0 }\n"
    "frame { linear_frame 2 rect_nextx 0 }\n"
    "frame { linear_frame 3 rect_nextx 0 }\n"
    "frame { animation jump linear_frame 0 }\n"
    "frame { linear_frame 1 }\n"
    "frame { linear_frame 2 }\n"
    "frame { linear_frame 3 }\n";

} // namespace

TEST(SpriteText, HeaderAndDefaults) {
    EXPECT_EQ(sprite("model X\n{\n}\n"), nullptr) << "not a sprite text";

    auto empty = sprite("# a comment line\nsprite EMPTY\n{\n}\n");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->name, "EMPTY");
    // A text that names no animation still gets one: unnamed, id 0, 1000 ms and looping.
    ASSERT_EQ(empty->animation_count, 1);
    EXPECT_STREQ(empty->animations[0].name, "");
    EXPECT_EQ(empty->animations[0].id, 0);
    EXPECT_EQ(empty->animations[0].duration, 1000);
    EXPECT_EQ(empty->animations[0].loop, 1);
    EXPECT_EQ(empty->frame_count, 0);
    EXPECT_EQ(frame_at(*empty, 0, 0, 0), -1);
    EXPECT_FLOAT_EQ(empty->pixel_length, 1.0f);

    auto four = sprite("sprite F\n{\nanimated no\nanimation a 300\nanimation b\nsprite_dir 8 bitmap_dir 99\n"
                       "pixel_length 2.5\n}\n");
    ASSERT_EQ(four->animation_count, 4) << "a default before each named animation of an unanimated sprite";
    // The defaults share id 0, while the named animations are numbered from 1 in the order of the
    // text.
    EXPECT_EQ(four->animations[0].id, 0);
    EXPECT_EQ(four->animations[1].id, 0);
    EXPECT_EQ(four->animations[2].id, 1);
    EXPECT_EQ(four->animations[3].id, 2);
    EXPECT_EQ(four->animations[2].duration, 300);
    // A named animation without a duration gets 0, not the 1000 of the default one.
    EXPECT_EQ(four->animations[3].duration, 0);
    EXPECT_EQ(four->sprite_dir, 8);
    EXPECT_EQ(four->bitmap_dir, 16) << "the direction tables hold 16 entries";
    EXPECT_FLOAT_EQ(four->pixel_length, 2.5f);

    // A name of 40 letters is cut to the first 32.
    auto long_name = sprite("sprite " + std::string(40, 'N') + "\n{\n}\n");
    EXPECT_EQ(std::string(long_name->name), std::string(32, 'N'));
}

TEST(SpriteText, RunningFrameKeysAndRefusedFrames) {
    // The log is shared between tests, so it is emptied before the messages are counted.
    platform_message_box_reset_log();
    auto s =
        sprite("sprite R\n{\nanimated no\n}\n"
               "frame { texture SHEET rect 0 0 32 32 hotspot 16 30 color 10 20 30 alpha 40 alpha_op 3 }\n"
               "junk frame { rect_nextx 0 }\n"
               "frame { rect_nextx 0 }\n"
               "frame { rect_nextx 0 texture sheet }\n"
               "frame { animation nothing rect_nextx 0 }\n"
               "frame { direction 16 }\n");
    ASSERT_EQ(s->frame_count, 4) << "unknown animation and direction 16 left out";
    // One message for each refused frame; the stray word "junk" between frames is skipped without
    // one.
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    EXPECT_NE(platform_message_box_last_text().find("sprite R"), std::string::npos);
    int xs[4];
    for (int i = 0; i < 4; ++i) {
        const SpriteFrame& f = s->frames[i];
        // The x values are gathered and sorted before they are compared, because these frames have
        // equal keys and their order among themselves is not part of the check.
        xs[i] = f.rect[0];
        // Only the first frame sets these values. The later ones repeat them from the running
        // frame, which keeps whatever a frame does not set.
        EXPECT_EQ(f.rect[2], 32);
        // A hotspot is stored as a negated offset: 16 30 becomes -16, -30.
        EXPECT_EQ(f.offset[0], -16);
        EXPECT_EQ(f.offset[1], -30);
        EXPECT_EQ(f.colour[1], 20);
        EXPECT_EQ(f.colour[3], 40);
        EXPECT_EQ(f.alpha_op, 3);
        EXPECT_EQ(f.texture, 0) << "texture names compare in any case";
        EXPECT_EQ(f.sub_frame, 0) << "no key set: a new layer only for animated sprites";
    }
    std::sort(xs, xs + 4);
    EXPECT_EQ(xs[0], 0);
    // rect_nextx 0 moves the rectangle on by its own width, so three such frames after x = 0 give
    // 32, 64 and 96.
    EXPECT_EQ(xs[1], 32);
    EXPECT_EQ(xs[2], 64);
    EXPECT_EQ(xs[3], 96);
    EXPECT_EQ(s->texture_count, 1);
    // The bounds come from offset and rectangle size: -16 + 32 = 16 on the right and -30 + 32 = 2
    // at the bottom.
    EXPECT_EQ(s->left, -16);
    EXPECT_EQ(s->top, -30);
    EXPECT_EQ(s->right, 16);
    EXPECT_EQ(s->bottom, 2);
    EXPECT_EQ(s->get_texture(s->texture_count), nullptr);
    EXPECT_EQ(s->get_texture(-1), nullptr);

    auto t = sprite(TWO_ANIMS);
    // find_animation gives an index into the animations and ignores case. find_animation_id below
    // gives the id, which is 0 for an unknown name.
    const SpriteAnimation& walk = t->animations[t->find_animation("WALK")];
    EXPECT_EQ(walk.loop, 1);
    EXPECT_EQ(t->animations[t->find_animation("jump")].loop, 0);
    EXPECT_EQ(walk.dirs[0].count, 4);
    // The highest linear frame number is 3, so there are four equal steps: 1000 / 4 = 250 ms each.
    EXPECT_EQ(walk.dirs[0].max_linear, 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t->frames[walk.dirs[0].first + i].time, 250 * i) << "linear frame " << i;
    EXPECT_EQ(t->find_animation_id("jump"), 2);
    EXPECT_EQ(t->find_animation_id("none"), 0);
    EXPECT_EQ(t->get_animation_duration("walk"), 1000);
}

TEST(SpriteText, GetFrame) {
    auto t = sprite(TWO_ANIMS);
    const int32_t walk = t->find_animation("walk"), jump = t->find_animation("jump");
    // get_frame returns an index into the whole frame table, so results are compared relative to
    // the first frame of the animation's direction.
    const int32_t w0 = t->animations[walk].dirs[0].first, j0 = t->animations[jump].dirs[0].first;
    int32_t count = 0;
    // 2600 ms wraps to 600, which falls between the frames at 500 and 750, so the third one shows.
    EXPECT_EQ(frame_at(*t, walk, 0, 2600, nullptr, &count), w0 + 2) << "looping: t = 600";
    EXPECT_EQ(count, 1);
    // Without the loop the time stops at the duration, which leaves the last frame showing.
    EXPECT_EQ(frame_at(*t, jump, 0, 2600), j0 + 3) << "once: t = 1000";
    EXPECT_EQ(frame_at(*t, walk, 0, 0), w0);
    // A frame holds until the exact time of the next one: 749 still shows the frame of 500, and
    // 750 already shows its successor.
    EXPECT_EQ(frame_at(*t, walk, 0, 749), w0 + 2);
    EXPECT_EQ(frame_at(*t, walk, 0, 750), w0 + 3);
    // An animation index out of range gives -1 and sets the count to 0.
    EXPECT_EQ(frame_at(*t, 5, 0, 0, nullptr, &count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(frame_at(*t, -1, 0, 0), -1);

    // Layers: frames of one time key come together; mirrored directions.
    auto m = sprite("sprite M\n{\nanimated yes\nsprite_dir 8\nbitmap_dir 5\nanimation a 1000 loop\n}\n"
                    "frame { animation a direction 3 anim_time 0 rect 0 0 8 8 }\n"
                    "frame { rect_nextx 0 }\n"
                    "frame { anim_time 500 sub_frame 0 }\n"
                    "frame { direction 0 anim_time 0 sub_frame 0 }\n");
    const SpriteAnimation& a = m->animations[0];
    // Direction 3 has two layers at time 0 and one frame at 500. The second frame set no key, so
    // in this animated sprite it became sub-frame 1.
    EXPECT_EQ(a.dirs[3].count, 3);
    EXPECT_EQ(a.dirs[3].max_sub, 1);
    int32_t mirrored = -1;
    // With 8 sprite directions but 5 drawn ones, direction 5 is shown as 8 - 5 = 3, mirrored. At
    // 100 ms the key of time 0 still holds.
    const int32_t first = frame_at(*m, 0, 5, 100, &mirrored, &count);
    EXPECT_EQ(first, a.dirs[3].first) << "direction 5 shows direction 3";
    EXPECT_EQ(mirrored, 1);
    EXPECT_EQ(count, 2) << "two sub-frames of one key";
    // Index + 2 skips the two layers of time 0 and lands on the single frame of time 500.
    EXPECT_EQ(frame_at(*m, 0, 3, 700, &mirrored, &count), a.dirs[3].first + 2);
    EXPECT_EQ(mirrored, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(frame_at(*m, 0, 9, 0), -1) << "beyond the mirrored directions";
    EXPECT_EQ(frame_at(*m, 0, 1, 0), -1) << "a direction without frames";
    // The lookup by name ignores case as well, and an unknown name gives -1.
    EXPECT_EQ(m->get_frame_by_name("A", 0, 0, &mirrored, &count), a.dirs[0].first);
    EXPECT_EQ(m->get_frame_by_name("b", 0, 0, &mirrored, &count), -1);
}

TEST(SpriteText, GetFrameSearchesLongRuns) {
    // 200 timed frames 5 ms apart, every one found by the guessed and halved search.
    std::string text = "sprite L\n{\nbitmap_dir 1\nanimation a 1000\n}\nframe { animation a anim_time 0 }\n";
    for (int i = 1; i < 200; ++i)
        text += "frame { anim_time " + std::to_string(5 * i) + " }\n";
    auto s = sprite(text);
    ASSERT_EQ(s->frame_count, 200);
    const int32_t a = s->find_animation("a");
    // Steps of 7 against frames 5 apart hit exact frame times as well as times in between: 7 shows
    // frame 1, and 35 is the very start of frame 7.
    for (uint32_t t = 0; t <= 1000; t += 7)
        EXPECT_EQ(frame_at(*s, a, 0, t), int32_t(std::min<uint32_t>(t / 5, 199))) << t;
}

class SpriteQuads : public PlaneDrawFixture {};

TEST_F(SpriteQuads, MaterialsTintsMirroringAndTexels) {
    auto s = sprite("sprite Q\n{\n}\n"
                    "frame { texture RG rect 1 0 1 1 offset 0 0 alpha_op 1 }\n"
                    "frame { sub_frame 1 texture RG rect 0 0 1 1 offset -1 0 alpha_op 9 }\n"
                    "frame { sub_frame 2 texture LATE }\n");
    ASSERT_EQ(s->frame_count, 3);
    // Two texels side by side, red then green. The first frame's rectangle starts at x = 1 and so
    // shows only green.
    Texture* rg = texture("RG", {0xFFFF0000, 0xFF00FF00}, 2, 1);
    Texture late; // not ready: no device texture
    // The test fills the texture slots itself. They are in the order in which the text first names
    // the textures: RG, then LATE.
    s->textures[0].texture = rg;
    s->textures[1].texture = &late;

    Plane p(1, 1);
    p.create(0, 0, 0, 1);
    D3DMATRIX half = matrix_identity;
    // Each entry is four bytes, first the frame it applies to, then red, green and blue. Both
    // entries name 1, and 1, 2, 3 replaces 9, 8, 7.
    const uint8_t tints[8] = {1, 9, 8, 7, 1, 1, 2, 3}; // the second frame, last entry wins
    s->build_quads(&p, 0, 3, half, 0, 0.5f, tints, 2);
    // Two quads remain, each with four vertices and two faces.
    ASSERT_EQ(p.vertex_count, 8) << "the frame whose texture is not ready gives no quad";
    ASSERT_EQ(p.face_count, 4);
    ASSERT_EQ(p.material_count, 2) << "alpha_op 1 and 9 (counted as 0) differ";
    const Material& m0 = p.materials[0];
    EXPECT_EQ(m0.pass_kind, 2);
    EXPECT_EQ(m0.blend_mode, 49);
    EXPECT_EQ(m0.stage_mode, 0x10010);
    EXPECT_EQ(p.materials[1].stage_mode, 0x10020);
    EXPECT_EQ(m0.filter_mode, 2);
    EXPECT_EQ(m0.lighting_word, 0x1002u);
    EXPECT_EQ(m0.textures[0], rg);
    EXPECT_EQ(p.world_space, 1);
    const VertexLit* v = lit(p);
    // The rectangle covers the second of two texels, so u runs from 1/2 to 1.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[3].u, 1.0f);
    EXPECT_FLOAT_EQ(v[3].x, 0.5f);
    EXPECT_FLOAT_EQ(v[3].y, 0.5f);
    EXPECT_EQ(v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(v[4].diffuse, 0xFF010203u);
    // The offset of -1 pixel at a scale of 0.5 puts the left edge at -0.5.
    EXPECT_FLOAT_EQ(v[4].x, -0.5f);

    // Two frames of one material share it; mirroring flips x.
    s->frames[1].alpha_op = 1;
    // Building again replaces the earlier quads and materials, so the same plane can be reused
    // without clearing it first.
    s->build_quads(&p, 0, 2, matrix_identity, 1, 1.0f);
    EXPECT_EQ(p.material_count, 1);
    // Mirroring negates x, offset included: the corner at 1 goes to -1, and the second frame's
    // edge at -1 goes to 1.
    EXPECT_FLOAT_EQ(lit(p)[3].x, -1.0f);
    EXPECT_FLOAT_EQ(lit(p)[4].x, 1.0f);

    // Drawn: the quad of the first frame (clip space 0..0.5) shows the green texel.
    s->build_quads(&p, 0, 1, matrix_identity, 0, 0.5f);
    p.materials[0].emissive = 0xFFFFFFFF; // no lights here: lit fully by itself
    clear();
    begin();
    p.draw(&view, 2);
    end();
    expect_rgb(at(0.25f, 0.25f), 0, 255, 0, 8);
    // This point lies left of the quad, so it must still show the black background.
    expect_rgb(at(-0.25f, 0.25f), 0, 0, 0, 8);

    // late is declared after the sprite and dies before it, so the pointers are taken out by hand;
    // clear then drops the one held by the plane's material.
    s->textures[0].texture = nullptr;
    s->textures[1].texture = nullptr;
    p.clear();
}

TEST(SpriteText, AFullFrameTableTakesNoMore) {
    platform_message_box_reset_log();
    std::string text = "sprite BIG\n{\nbitmap_dir 1\n}\n";
    // Three frames more than the 32767 the table can hold.
    for (int i = 0; i < 32770; ++i)
        text += "frame { }\n";
    auto s = sprite(text);
    EXPECT_EQ(s->frame_count, 32767) << "the count is 16-bit";
    // Three frames are refused, but the message appears only once.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("sprite BIG"), std::string::npos);
    int32_t mirrored = 0, count = 0;
    // The full table can still be searched and gives its first frame.
    EXPECT_EQ(s->get_frame(0, 0, 0, &mirrored, &count), 0);
}
