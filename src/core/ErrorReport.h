#pragma once
// Error boxes: fatal ones that end the program with exit code -2, the out-of-memory box,
// and a box that returns to its caller. Every text also goes to the debugger output.
// A returning report whose text was shown before (the same cause: the same message about the
// same file) is not shown again: the player answers each cause once, and a fault that comes
// back every frame only counts on the debugger output.
#include <cstdint>
#include <map>
#include <string>

class ErrorReport {
public:
    using Hook = void (*)();
    static constexpr int TEXT_SIZE = 256;
    static constexpr int FATAL_EXIT_CODE = -2;

    Hook hook_start = nullptr;      // first thing in a fatal report
    Hook hook_before_box = nullptr; // after formatting, before the output and the box
    Hook hook_after_box = nullptr;  // after the box is closed

    // The returning reports shown so far, by text, with how often each came.
    std::map<std::string, int32_t> shown_texts;
    // Set in a copy of the program that only reads a file for the program that runs (the check
    // of a saved game): the first report's text is kept here and nothing is shown or drawn, as
    // the window and the device are the running program's; a fatal report ends the copy at once.
    std::string* kept_in_copy = nullptr;

    ErrorReport();

    [[gnu::format(printf, 2, 3)]] void fatal(const char* format, ...);
    void fatal_at(const char* message, const char* file, int line);
    void out_of_memory();
    [[gnu::format(printf, 2, 3)]] void show(const char* format, ...);
    // A report that answers what the player just asked for (a load, a save): shown every
    // time, since each is a new request.
    [[gnu::format(printf, 2, 3)]] void answer(const char* format, ...);

private:
    bool begin(bool fatal_report);
    void present(const char* text, bool fatal_report);
};

class MsgBox {
public:
    // Returns 1 when the answer is Yes or OK, else 0. Type 0: Yes/No with a warning icon.
    // `headless_answer` is the answer this question takes when nobody can answer (a box
    // answer); 0 leaves it to the box type's default.
    int ask(const char* text, void* owner = nullptr, unsigned type = 0, int headless_answer = 0);
    // A notice; type 0: OK with a question icon.
    void show(const char* text, void* owner = nullptr, unsigned type = 0);
};

extern ErrorReport error_report;
extern MsgBox msg_box;
// Set while a report is running; fatal reports never clear it.
extern uint8_t error_box_active;
