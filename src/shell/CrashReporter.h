#pragma once
// The crash reporter, global `crash_reporter`. Armed once at start-up, it catches the fatal
// signals of every thread, writes a plain-text report of the fault (system, executable, module,
// signal, instruction bytes, registers, call stack) into the saved-game folder, and starts the
// game's executable again as the reporter process, which asks the player whether to send the
// report. The crashed process then ends by its signal: no teardown, no settings written.
#include "shell/CommClient.h"
#include "shell/PollFdArray.h"

#include <csignal>
#include <cstddef>
#include <cstdint>

// The command-line word that makes the executable the reporter of a crashed run; the report
// file's path follows it.
constexpr const char* CRASH_REPORTER_KEYWORD = "CRASHREPORT";
// The crash-report server's port when `MORVANTA_CRASH_SERVER` names none.
constexpr uint16_t CRASH_SERVER_PORT = 2907;
// Bytes of the record sent to the server, and of its text field.
constexpr int32_t CRASH_RECORD_SIZE = 2101;
constexpr int32_t CRASH_RECORD_TEXT = 1901;

// What a signal handler knows of a fault: the signal, its details and the interrupted context
// (a ucontext_t).
struct CrashInfo {
    int signal;
    const siginfo_t* info;
    const void* context;
};

class CrashReporter {
public:
    static constexpr std::size_t REPORT_CAPACITY = 16000;
    static constexpr int32_t MAX_FRAMES = 20;

    // Reserves what the handler needs and catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
    void init();
    // The whole reaction to a crash, once per process: the report is built and, when
    // `write_file` is set, written and offered to the player by the reporter process.
    // `exception_info` is a CrashInfo, or null where there is no processor context.
    void report(void* instance, const void* exception_info, int32_t write_file, int32_t reserved);

    // The report text in the reserved buffer; null before `init`. Safe inside a signal handler.
    const char* build_report(const CrashInfo* info);
    // "\r\nSystem:  " with the system's name, release and machine; the characters written.
    int32_t get_system_version(char* out, std::size_t size) const;
    // The call stack's lines, at most MAX_FRAMES frames from the fault (from the caller without
    // `info`); the characters written.
    int32_t walk_call_stack(const CrashInfo* info, char* out, std::size_t size) const;
    // 1 when a mapped file of the process holds `address` (its path and load address are
    // returned), else 0 with an empty path; also 0 when the map cannot be read.
    int32_t find_module(uint64_t address, char* path_out, std::size_t path_size, uint64_t* base_out) const;

    // The reporter process: shows the report file's text to the player and sends it on
    // request. Returns the process's exit code.
    int run_reporter(const char* report_path);
    // Sends `text` as one record to the server `MORVANTA_CRASH_SERVER` names; 1 when the
    // record was handed to the connection, 0 when nothing was sent.
    int32_t send_report(const char* text);
    // The client's receive handler: what the server sends is not read.
    static void on_server_data(CommClient* client, const uint8_t* data, int32_t length);

    int32_t armed = 0;
    // Where the module lookup reads the process's map.
    char maps_path[64] = "/proc/self/maps";
    // The path of the last report file.
    char report_path[4352] = {};

private:
    void react(const CrashInfo* info, int32_t write_file);
    bool write_report_file(const char* text);
    void start_reporter_process();
    int32_t show_dialog(const char* text);

    friend void crash_signal_handler(int, siginfo_t*, void*);

    char exe_path[4096] = {};
    char folder[4096] = {};
    char* text_buffer = nullptr;
    void* alt_stack = nullptr;
    int probe_pipe[2] = {-1, -1};
    long utc_offset = 0;
    int32_t can_ask = 0;
};

extern CrashReporter crash_reporter;
// The reporter's connection to the crash-report server and its dispatcher.
extern CommClient crash_report_client;
extern PollFdArray crash_report_poll;
// The report text the reporter process holds, or null.
extern char* crash_report_text;
// The dialog's e-mail and details fields (empty: the dialog has no edit fields).
extern char crash_report_email[33];
extern char crash_report_details[129];
