#pragma once
// The memory-usage profiler, global `mem_usage`: the call tree of the CPU profiler with
// memory classes for sections and bytes for time; bytes added to a node count for every
// ancestor too. Nothing in the game classifies its memory, so setting it up leaves it
// uninitialised, its markers do nothing and its report says "Not Inited".
#include <cstdint>
#include <memory>

class ProfileDef;
class ProfileNode;

class MemUsage {
public:
    static constexpr int32_t LAST_CLASS = 22;

    int32_t state = 0; // 0 not initialised: nothing sets it
    int32_t section_count = 0;
    std::unique_ptr<ProfileDef[]> defs;
    int32_t def_count = 0;
    ProfileNode* root = nullptr;
    ProfileNode* current = nullptr;

    MemUsage();
    MemUsage(const MemUsage&) = delete;
    MemUsage& operator=(const MemUsage&) = delete;
    ~MemUsage();

    // With the highest memory class id; the game attributes no memory, so it does nothing.
    void init(int32_t last_class);
    void deinit();
    void begin(int32_t class_id);
    void end();
    // Fills `count` lines of `width` bytes: 0 all written, 1 no line left, 2 a line too long.
    int32_t write_report_lines(char* lines, int32_t width, int32_t count);
};

// Marks a memory class for the life of the object; it only remembers the class.
class MemProfileScope {
public:
    int32_t id;
    explicit MemProfileScope(int32_t class_id) : id(class_id) {}
};

// The name of a memory class 0 .. 22; an empty text outside.
const char* get_mem_class_name(int32_t class_id);

extern MemUsage mem_usage;
