#pragma once
// Vertex programs put together from named GLSL fragments. A library text defines fragments
// in a small syntax of ours (each directive alone on its line; other lines belong to the
// block they stand in, and lines outside a block must be blank or `//` comments):
//
//   @fragment NAME      the lines up to @end are the body of fragment NAME
//   @shared             the lines up to @end go into every linked program, before the
//                       fragments (working values and helper functions; no constants)
//   @for VAR FIRST LAST the lines up to the matching @endfor are read once for each value
//                       from FIRST to LAST, with every "$VAR" replaced by the value
//   @include MEMBER     the fragments of another member, read through the include source
//                       (a member already read by this linker is not read again)
//
// Macros given to the gather replace whole words of the text by their values.
//
// Linking turns a list of fragment handles into one program: the constants that the
// fragments read are given registers (in the order of the constant table, only those
// used), then come the bindings of those constants, the shared text, each fragment as a
// function and `vs_main` calling them in list order.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class GfxDevice;
class GfxShader;

// One named constant the fragments may read. Float constants are read as `NAME(i)`, the
// i-th four-float register of the constant; integer constants as `NAME`, an ivec4;
// boolean constants as `NAME`, a bool.
struct FragmentConstant {
    const char* name;
    uint8_t type; // 1 bool, 2 integer, 3 float
    int32_t count;
};

// Where the linker reads included members.
class FragmentSource {
public:
    virtual ~FragmentSource() = default;
    // The member's bytes, or false when there is no such member.
    virtual bool open(const char* name, const char** data, int32_t* size) = 0;
    virtual void close(const char*) {}
};

class FragmentLinker {
public:
    static constexpr int FLOAT_REGISTERS = 256;
    static constexpr int INTEGER_REGISTERS = 16;
    static constexpr int BOOL_REGISTERS = 16;

    // Reads the fragments that a member's text defines; false with the error text.
    bool gather(const char* member, const char* text, int32_t size,
                const std::vector<std::pair<std::string, std::string>>& macros, FragmentSource* includes,
                std::string& error);
    // The handle of a fragment name (from 1); a name that nothing defines still gets one,
    // and linking it fails.
    int32_t handle(const char* name);
    bool defines(const char* name) const;
    int32_t fragment_count() const { return defined; }
    const std::string& name_of(int32_t handle) const { return fragments[size_t(handle - 1)].name; }

    // The program text of the handles; `registers` receives the first register of each
    // table row, -1 for rows that no fragment reads. False with the error text.
    // `prelude` goes first (definitions the fragments may test).
    bool link(const int32_t* handles, int32_t n, const FragmentConstant* table, int32_t rows,
              const std::string& prelude, std::string& source, int32_t* registers, std::string& error) const;
    // The same, compiled by the device; null with the error text (the compiler's log, after the
    // fragment that holds the line it names).
    GfxShader* link_vertex_shader(GfxDevice* device, const int32_t* handles, int32_t n,
                                  const FragmentConstant* table, int32_t rows, const std::string& prelude,
                                  int32_t* registers, std::string& error) const;

private:
    struct Fragment {
        std::string name;
        std::string body;
        std::string member;
        bool has_body = false;
    };
    std::vector<Fragment> fragments;
    std::unordered_map<std::string, int32_t> by_name;
    std::vector<std::string> shared;
    std::vector<std::string> members_read;
    int32_t defined = 0;

    // "fragment NAME of MEMBER: " for the fragment that holds the first line a compiler log
    // names, or nothing when no fragment does.
    std::string where_failed(const std::string& source, const std::string& log) const;
    bool gather_lines(const std::string& member, std::vector<std::string> lines,
                      const std::vector<std::pair<std::string, std::string>>& macros,
                      FragmentSource* includes, std::string& error, int depth);
};
