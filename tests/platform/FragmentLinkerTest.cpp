// The fragment linker: the library syntax, its errors, and the programs it links.
#include "platform/FragmentLinker.h"

#include "GfxTestWindow.h"
#include "platform/gfx/GfxShader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Members : FragmentSource {
    std::map<std::string, std::string> texts;
    // The pointer handed out goes into the map's own string, so the entry must stay unchanged
    // while the linker reads it. An unknown name returns false, which gather reports as "cannot
    // include".
    bool open(const char* name, const char** data, int32_t* size) override {
        auto it = texts.find(name);
        if (it == texts.end()) return false;
        *data = it->second.data();
        *size = int32_t(it->second.size());
        return true;
    }
};

// Each row is a name, a type and a register count. The tests read registers back by row, so the
// order here matters: index 1 is beta, 2 is count.
const FragmentConstant TABLE[] = {
    {"alpha", 3, 1}, {"beta", 3, 4}, {"count", 2, 1}, {"gamma", 3, 2}, {"huge", 3, 251},
};

// "TEST" is the member name that error messages start with, and LIMIT is a macro that fragment
// text sees as 40. Without members there is nothing for an @include to read.
bool gather(FragmentLinker& l, const std::string& text, std::string& error, Members* members = nullptr) {
    return l.gather("TEST", text.data(), int32_t(text.size()), {{"LIMIT", "40"}}, members, error);
}

} // namespace

TEST(FragmentLinker, LoopsMacrosIncludesAndLinkOrder) {
    Members members;
    members.texts["MORE"] = "@fragment from_include\r\n    o_fog = 0.25;\r\n@end\r\n";
    FragmentLinker l;
    std::string error;
    ASSERT_TRUE(
        gather(l,
               "// a comment\n"
               "@shared\nfloat shared_value = 1.0;\n@end\n"
               "@for A 0 1\n@for B 2 3\n@fragment copy_$A_from_$B\n    o_tex[$A] = in_texcoord$B;\n@end\n"
               "@endfor\n@endfor\n"
               "@fragment uses_constants\n    o_diffuse = beta(1) * float(count.x) + vec4(LIMIT);\n@end\n"
               "@include MORE\n@include MORE\n",
               error, &members))
        << error;
    // Two values of A times two of B make four copies, then uses_constants and from_include. The
    // second @include MORE adds nothing and is no duplicate error.
    EXPECT_EQ(l.fragment_count(), 6);
    EXPECT_TRUE(l.defines("copy_1_from_3"));
    EXPECT_TRUE(l.defines("from_include"));
    EXPECT_FALSE(l.defines("copy_2_from_3"));

    // One handle comes twice on purpose: its function must be written once but called twice, in
    // the order given.
    const int32_t handles[3] = {l.handle("uses_constants"), l.handle("copy_0_from_2"),
                                l.handle("uses_constants")};
    std::string source;
    int32_t registers[5];
    ASSERT_TRUE(l.link(handles, 3, TABLE, 5, "#define FIRST\n", source, registers, error)) << error;
    // Only what the fragments read gets registers, in table order.
    EXPECT_EQ(registers[0], -1);
    // beta and count both start at 0 because the two types are numbered separately; alpha and
    // gamma, which no linked fragment reads, get -1.
    EXPECT_EQ(registers[1], 0);
    EXPECT_EQ(registers[2], 0);
    EXPECT_EQ(registers[3], -1);
    EXPECT_EQ(source.find("#define FIRST"), 0u);
    EXPECT_NE(source.find("vec4(40)"), std::string::npos);
    const size_t main = source.find("void vs_main()");
    ASSERT_NE(main, std::string::npos);
    // The comparison runs to the end of the source, so nothing may follow vs_main.
    EXPECT_EQ(source.substr(main), "void vs_main() {\n    fragment_uses_constants();\n"
                                   "    fragment_copy_0_from_2();\n    fragment_uses_constants();\n}\n");
    EXPECT_EQ(source.find("void fragment_uses_constants"), source.rfind("void fragment_uses_constants"));
}

TEST(FragmentLinker, GatherErrorsNameTheMemberAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"@fragment a\n@end\n@fragment a\n@end\n", "TEST(3): fragment a is already defined in TEST"},
        {"@fragment a\n", "TEST(1): block without @end"},
        {"stray text\n", "TEST(1): text outside a block: stray text"},
        {"@include NOPE\n", "TEST(1): cannot include NOPE"},
        {"@for X 3 1\n@endfor\n", "TEST(1): expected @for VAR FIRST LAST"},
        {"@for X 0 1\n", "TEST(1): @for without @endfor"},
        {"@fragment 9bad\n@end\n", "TEST(1): expected @fragment NAME"},
        {"@fragment a\n@fragment b\n@end\n", "TEST(2): expected @end before @fragment"},
        {"@frag a\n", "TEST(1): unknown directive @frag a"},
    };
    // A new linker for each case, since several of them define a fragment a and would otherwise
    // collide.
    for (const Case& c : cases) {
        FragmentLinker l;
        Members none;
        std::string error;
        EXPECT_FALSE(gather(l, c.text, error, &none)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(FragmentLinker, LinkErrors) {
    FragmentLinker l;
    std::string error;
    ASSERT_TRUE(gather(l, "@fragment big\n    o_fog = huge(0).x + beta(0).x + gamma(0).x;\n@end\n", error));
    int32_t registers[5];
    std::string source;
    // Asking for the handle of an undefined name does not fail here; the error only comes from
    // link.
    int32_t h[1] = {l.handle("missing_one")};
    EXPECT_FALSE(l.link(h, 1, TABLE, 5, "", source, registers, error));
    EXPECT_EQ(error, "Vertex shader link error: fragment missing_one is not defined");
    h[0] = l.handle("big");
    // Registers are given in table order, not in the order of use: beta takes 4, gamma 2, and huge
    // with 251 would bring the total to 257, so huge is the one named.
    EXPECT_FALSE(l.link(h, 1, TABLE, 5, "", source, registers, error));
    EXPECT_EQ(error, "Vertex shader link error: too many constant registers for huge");
}

TEST(FragmentLinker, CompilesThroughTheDeviceAndReportsItsLog) {
    GfxTestWindow w;
    ASSERT_TRUE(w.open(32, 32));
    FragmentLinker l;
    std::string error;
    ASSERT_TRUE(gather(l,
                       "@fragment good\n    o_position = vec4(in_position.xyz, 1.0) + alpha(0);\n@end\n"
                       "@fragment bad\n    o_position = undeclared_thing;\n@end\n",
                       error));
    int32_t registers[5];
    int32_t h[1] = {l.handle("good")};
    GfxShader* s = l.link_vertex_shader(w.device, h, 1, TABLE, 5, "", registers, error);
    ASSERT_NE(s, nullptr) << error;
    s->release();
    // gather accepted this fragment because it does not check the shader code itself; the
    // undeclared name only shows when the device compiles it.
    h[0] = l.handle("bad");
    EXPECT_EQ(l.link_vertex_shader(w.device, h, 1, TABLE, 5, "", registers, error), nullptr);
    EXPECT_EQ(error.rfind("Vertex shader link error: ", 0), 0u);
    EXPECT_NE(error.find("undeclared_thing"), std::string::npos) << error;
    // The compiler's message must be traced back to the fragment it came from, not just passed on.
    EXPECT_EQ(error.rfind("Vertex shader link error: fragment bad of ", 0), 0u) << error;
    w.close();
}
