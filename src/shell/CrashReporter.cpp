/*
 * Turns a fatal signal, or a report asked for by the program, into a text file, then offers to
 * send it from a second process. `init` prepares beforehand what the crash path will need, because
 * a signal handler must not allocate or take locks. On a crash, one thread claims the reporting,
 * builds the text in the prepared buffer, writes the file and starts the same executable again
 * with the file's path. That fresh process, in `run_reporter`, is free to use strings, dialogs and
 * sockets. The crashed process waits for it and then dies by its own signal.
 */
#include "shell/CrashReporter.h"

#include "core/Misc.h"
#include "platform/HostSystem.h"
#include "platform/MessageBox.h"
#include "shell/CommFrame.h"
#include "shell/IoCompletion.h"
#include "shell/ProgramEntry.h"

#include <SDL.h>

#include <arpa/inet.h>
#include <execinfo.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

// Handed to `execve`, so the reporter process sees the same environment, including the variable
// that names the report server.
extern char** environ;

namespace {
// Abort is in the list so that failed assertions and uncaught C++ exceptions, which end in
// `abort`, are reported as well.
const int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Must hold the whole crash path: `build_report`, `walk_call_stack` and `find_module` are nested
// and together keep several kilobytes of local buffers, with the unwinder on top.
constexpr std::size_t ALT_STACK_SIZE = 128 * 1024;
constexpr int32_t REPORT_ANSWER_SEND = 1;
constexpr int32_t REPORT_ANSWER_CANCEL = 2;
constexpr int32_t REPORT_ANSWER_VIEW = 1007;
// Limit for the whole connection loop in `send_report`; it is checked between polls of
// CONNECT_POLL_MS, so the loop can overrun it by about one poll.
constexpr uint32_t CONNECT_WAIT_MS = 20000;
constexpr uint32_t CONNECT_POLL_MS = 50;
constexpr uint32_t SEND_WAIT_MS = 2000;

const char* const DIALOG_CAPTION = "Bug Report";
const char* const VIEW_CAPTION = "Morvanta 2 Call Stack";
const char* const DIALOG_TEXTS[] = {
    "This application has encountered an error. We apologize for any inconvenience. ",
    "An error report can be created to provide us with the necessary information to fix this problem. If you "
    "choose to send this report, it will automatically be added to our error report database. \n\nThis "
    "report "
    "is anonymous and confidential.",
    "Please provide any relevant details about what was happening when the problem occurred:",
    "Email (Optional) :",
};

// Text built in a fixed buffer with our own number formatting: nothing here allocates or
// takes a lock, so it runs inside a signal handler.
struct TextOut {
    char* buffer;
    // Size of the buffer including the terminating zero; it must be at least 1, since `put_char`
    // writes that zero even when no character fits.
    std::size_t capacity;
    // Characters written without the terminating zero; `put_char` keeps it at most `capacity` - 1.
    std::size_t length = 0;

    void put_char(char c) {
        // A full buffer drops further characters silently, so a long report is cut off but stays a
        // terminated string.
        if (length + 1 < capacity) buffer[length++] = c;
        buffer[length] = 0;
    }
    void put(const char* text) {
        while (text && *text)
            put_char(*text++);
    }
    // Digits come out lowest first, so they are collected and then printed backwards. `width` is a
    // minimum filled with zeros: 0x1F with width 4 gives "001F", while a longer number is printed
    // whole.
    void hex(uint64_t value, int width) {
        char digits[16];
        int n = 0;
        // The body runs before the test, so that zero still yields one digit.
        do {
            digits[n++] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        } while (value && n < 16);
        for (int i = n; i < width; ++i)
            put_char('0');
        while (n > 0)
            put_char(digits[--n]);
    }
    // Works like `hex` in base 10: 7 with width 2 gives "07". The minus sign is not counted in the
    // width.
    void dec(int64_t value, int width = 0) {
        if (value < 0) {
            put_char('-');
            value = -value;
        }
        char digits[20];
        int n = 0;
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value && n < 20);
        for (int i = n; i < width; ++i)
            put_char('0');
        while (n > 0)
            put_char(digits[--n]);
    }
};

// Local calendar fields of a time, from the offset to UTC noted when the reporter was armed
// (the library's conversion is not safe in a handler).
struct Civil {
    int year, month, day, hour, minute, second;
};

// Plain integer arithmetic on the Gregorian calendar, counted in 400-year eras of 146097 days and
// in years that start on 1 March, which puts the leap day last. For 951782400: day 11016 becomes
// 730484, era 4, day 146096 of the era, year 399, day 365 of that year, month index 11, hence 29
// February 2000.
Civil civil_of(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need a step back: -1 gives day 0 and rest
    // -1, corrected to day -1 and 86399, which is 23:59:59 on the day before.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Moves day 0 from 1 January 1970 to 1 March of year 0, where an era begins.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March (0) to February (11); the 153 is the number of days in each
    // run of five months from March.
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year that began before them, so they need one
    // more.
    const int year = int(yoe + era * 400 + (month <= 2));
    return {year, month, day, int(rest / 3600), int(rest / 60 % 60), int(rest % 60)};
}

const char* signal_name(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Null when the report was requested without a crash, or when the crash carries no context;
// callers must test for it.
const ucontext_t* context_of(const CrashInfo* info) {
    return info ? static_cast<const ucontext_t*>(info->context) : nullptr;
}

// On x86-64 this is the instruction that was executing, not the memory it touched. Without a saved
// context it falls back to the address in the signal information, and to 0 when there is none.
uint64_t fault_address(const CrashInfo* info) {
#if defined(__x86_64__)
    if (const ucontext_t* uc = context_of(info)) return uint64_t(uc->uc_mcontext.gregs[REG_RIP]);
#endif
    return info && info->info ? uint64_t(reinterpret_cast<uintptr_t>(info->info->si_addr)) : 0;
}

// Answers false where there is no x86-64 context, in which case the report says "Read".
bool is_write_fault(const CrashInfo* info) {
#if defined(__x86_64__)
    // The page-fault error code's bit 1 marks a write.
    if (const ucontext_t* uc = context_of(info)) return (uc->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#endif
    (void)info;
    return false;
}

void put_registers(TextOut& out, const CrashInfo* info) {
    out.put("\r\nRegisters:");
#if defined(__x86_64__)
    const ucontext_t* uc = context_of(info);
    if (!uc) return;
    const greg_t* r = uc->uc_mcontext.gregs;
    struct Reg {
        const char* name;
        int index;
    };
    static const Reg rows[4][4] = {
        {{"RAX: ", REG_RAX}, {"RBX: ", REG_RBX}, {"RCX: ", REG_RCX}, {"RDX: ", REG_RDX}},
        {{"RSI: ", REG_RSI}, {"RDI: ", REG_RDI}, {"RSP: ", REG_RSP}, {"RBP: ", REG_RBP}},
        {{"R8:  ", REG_R8}, {"R9:  ", REG_R9}, {"R10: ", REG_R10}, {"R11: ", REG_R11}},
        {{"R12: ", REG_R12}, {"R13: ", REG_R13}, {"R14: ", REG_R14}, {"R15: ", REG_R15}},
    };
    for (const auto& row : rows) {
        out.put("\r\n");
        for (int i = 0; i < 4; ++i) {
            if (i) out.put("  ");
            out.put(row[i].name);
            out.hex(uint64_t(r[row[i].index]), 16);
        }
    }
    out.put("\r\nRIP: ");
    out.hex(uint64_t(r[REG_RIP]), 16);
    out.put("  EFlags: ");
    out.hex(uint64_t(r[REG_EFL]) & 0xFFFFFFFFu, 8);
#else
    (void)info;
#endif
}

// Reads memory that may not be mapped: the kernel checks the address when the bytes go
// through a pipe, so an unreadable byte fails the write instead of faulting.
bool read_safely(int pipe_in, int pipe_out, uint64_t address, uint8_t* out, std::size_t n) {
    // A pipe that could not be created has descriptor -1, and then all memory counts as
    // unreadable.
    if (pipe_in < 0 || n == 0) return false;
    if (write(pipe_out, reinterpret_cast<const void*>(address), n) != ssize_t(n)) return false;
    // Takes out what the write put in, leaving the pipe empty for the next probe.
    return read(pipe_in, out, n) == ssize_t(n);
}

// Who is reporting: the first thread that claims the crash; the others wait for the end.
std::atomic<pid_t> crash_owner{0};
enum Claim { CLAIM_NEW, CLAIM_MINE, CLAIM_OTHER };

// The claim is an atomic swap from 0 to the thread's id and is not given back, so a process makes
// at most one report. CLAIM_MINE means the same thread came here again, for instance by crashing
// while it was reporting.
Claim claim_crash() {
    const pid_t me = pid_t(syscall(SYS_gettid));
    pid_t expected = 0;
    // On failure the exchange stores the present owner in `expected`, which the next line
    // compares.
    if (crash_owner.compare_exchange_strong(expected, me)) return CLAIM_NEW;
    return expected == me ? CLAIM_MINE : CLAIM_OTHER;
}

// Ends the process by the signal's default action, so the exit status shows the crash.
[[noreturn]] void die_by(int sig) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    // The signal is blocked while its own handler runs, so without this `raise` would only leave
    // it pending.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Reached only if the signal did not end the process; the status follows the shell's
    // convention, for example 139 for signal 11.
    _exit(128 + sig);
}

// Copies at most size - 1 characters and ends the copy.
void copy_text(char* to, std::size_t size, const char* from) {
    std::size_t i = 0;
    for (; i + 1 < size && from[i]; ++i)
        to[i] = from[i];
    if (size) to[i] = 0;
}

// Uses the bare system call rather than stdio, whose lock the crashed thread may hold. Null pieces
// are skipped and the result is ignored.
void write_stderr(const char* a, const char* b, const char* c) {
    for (const char* text : {a, b, c})
        if (text) [[maybe_unused]]
            ssize_t written = write(2, text, std::strlen(text));
}
} // namespace

// The claiming thread reports and then ends the process. A thread that crashes again while
// reporting goes straight to `die_by`, which prevents a loop of reports about the reporter.
void crash_signal_handler(int sig, siginfo_t* info, void* context) {
    const Claim claim = claim_crash();
    if (claim == CLAIM_OTHER)
        for (;;)
            pause();
    if (claim == CLAIM_NEW) {
        const CrashInfo crash{sig, info, context};
        crash_reporter.react(&crash, 1);
    }
    die_by(sig);
}

// Must run in ordinary code before any crash, since it allocates, builds strings and asks the
// library for the time zone. The handlers are installed after the things they use are ready.
// Further calls do nothing once armed.
void CrashReporter::init() {
    if (armed) return;
    text_buffer = new char[REPORT_CAPACITY]();
    const ssize_t n = readlink("/proc/self/exe", exe_path, sizeof exe_path - 1);
    // `readlink` does not terminate the path, hence the byte kept free above; on failure the path
    // becomes empty.
    exe_path[n > 0 ? n : 0] = 0;
    const std::string save = save_folder_path();
    host_make_folders(save);
    copy_text(folder, sizeof folder, save.c_str());
    // Non-blocking, so that a probe in the handler fails rather than hangs on a full or empty
    // pipe.
    if (pipe2(probe_pipe, O_NONBLOCK | O_CLOEXEC) != 0) probe_pipe[0] = probe_pipe[1] = -1;
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    utc_offset = local.tm_gmtoff;
    // The first backtrace loads the unwinder; inside a handler that would not be safe.
    void* frames[4];
    backtrace(frames, 4);
    // Settled now, so the handler only reads a flag; without a display the report is written but
    // no reporter process is started.
    can_ask = !platform_message_box_headless();

    // A stack overflow leaves no room on the normal stack for a handler, so a separate one is set
    // up. It applies to the thread that calls `init`; if the allocation fails, handlers run on the
    // ordinary stack.
    alt_stack = std::malloc(ALT_STACK_SIZE);
    if (alt_stack) {
        stack_t stack{};
        stack.ss_sp = alt_stack;
        stack.ss_size = ALT_STACK_SIZE;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = crash_signal_handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : CRASH_SIGNALS)
        sigaction(sig, &action, nullptr);
    armed = 1;
}

// Reports without a signal, and `exception_info` may be null. It shares the claim with the
// handler, so later calls do nothing, and a crash of the same thread afterwards ends the process
// without a second report.
void CrashReporter::report(void*, const void* exception_info, int32_t write_file, int32_t) {
    if (claim_crash() != CLAIM_NEW) return;
    react(static_cast<const CrashInfo*>(exception_info), write_file);
}

void CrashReporter::react(const CrashInfo* info, int32_t write_file) {
    if (!armed) return;
    const char* text = build_report(info);
    // The order of the tests matters: the reporter process is started only for a file that was
    // written completely, because it gets nothing but the path.
    if (write_file && write_report_file(text) && can_ask) start_reporter_process();
}

// Fills the one prepared buffer and returns it, or null before `init` has allocated it. With
// `info` null the exception part is left out and only system, process and call stack remain.
const char* CrashReporter::build_report(const CrashInfo* info) {
    if (!text_buffer) return nullptr;
    TextOut out{text_buffer, REPORT_CAPACITY};
    // The helpers write straight into the free tail and return their length, which is added here.
    // As the length stays below the capacity, the tail has room for at least the terminating zero.
    out.length += std::size_t(get_system_version(text_buffer + out.length, REPORT_CAPACITY - out.length));
    out.put("\r\nProcess:  ");
    out.put(exe_path);

    if (info) {
        const uint64_t address = fault_address(info);
        char module[1024];
        uint64_t base = 0;
        if (find_module(address, module, sizeof module, &base)) {
            out.put("\r\nModule:  ");
            out.put(module);
            struct stat status {};
            if (stat(module, &status) == 0) {
                const Civil when = civil_of(int64_t(status.st_mtime) + utc_offset);
                out.put("\r\nDate Modified:  ");
                out.dec(when.month, 2);
                out.put_char('/');
                out.dec(when.day, 2);
                out.put_char('/');
                out.dec(when.year);
            }
        } else {
            out.put("\r\nException Addr:  ");
            out.hex(address, 16);
        }
        out.put("\r\nException Code:  ");
        out.dec(info->signal);
        out.put(" (");
        out.put(signal_name(info->signal));
        out.put("), code ");
        out.dec(info->info ? info->info->si_code : 0);
        // Only for these two signals is the address in the signal information one that a memory
        // access failed on.
        if ((info->signal == SIGSEGV || info->signal == SIGBUS) && info->info) {
            out.put(is_write_fault(info) ? "\r\nWrite" : "\r\nRead");
            out.put(" Address:  ");
            out.hex(uint64_t(reinterpret_cast<uintptr_t>(info->info->si_addr)), 16);
        }
        out.put("\r\nInstruction: ");
        uint8_t bytes[16];
        const bool whole = read_safely(probe_pipe[0], probe_pipe[1], address, bytes, sizeof bytes);
        for (uint64_t i = 0; i < sizeof bytes; ++i) {
            out.put_char(' ');
            if (whole || read_safely(probe_pipe[0], probe_pipe[1], address + i, bytes + i, 1))
                out.hex(bytes[i], 2);
            else
                out.put("??");
        }
        put_registers(out, info);
    }

    out.put("\r\nCall Stack:");
    out.length += std::size_t(walk_call_stack(info, text_buffer + out.length, REPORT_CAPACITY - out.length));
    // Each section starts with a line break, so the first would leave an empty line. The move
    // takes the terminating zero along: for length 10, 8 characters and the zero make 9 bytes.
    if (out.length >= 2 && text_buffer[0] == '\r') std::memmove(text_buffer, text_buffer + 2, out.length - 1);
    return text_buffer;
}

int32_t CrashReporter::get_system_version(char* buffer, std::size_t size) const {
    TextOut out{buffer, size};
    utsname system{};
    out.put("\r\nSystem:  ");
    if (uname(&system) == 0) {
        out.put(system.sysname);
        out.put(" ");
        out.put(system.release);
        out.put(" ");
        out.put(system.machine);
    }
    return int32_t(out.length);
}

// Picks a list of addresses in one of three ways, by whether there is a crash and whether its
// instruction can be read, then prints each as module and offset. Returns the length written.
int32_t CrashReporter::walk_call_stack(const CrashInfo* info, char* buffer, std::size_t size) const {
    TextOut out{buffer, size};
    void* frames[128];
    uint64_t fault_frame[2] = {fault_address(info), 0};
    uint8_t probe;
    int count = 0;
    int32_t listed = 0;
    const uint64_t* list = fault_frame;
    if (info && !read_safely(probe_pipe[0], probe_pipe[1], fault_frame[0], &probe, 1)) {
        // A jump to nowhere: the unwinder would read the code there. The fault, then the
        // return address its call left on the stack.
        listed = 1;
#if defined(__x86_64__)
        if (const ucontext_t* uc = context_of(info))
            if (read_safely(probe_pipe[0], probe_pipe[1], uint64_t(uc->uc_mcontext.gregs[REG_RSP]),
                            reinterpret_cast<uint8_t*>(fault_frame + 1), sizeof fault_frame[1]))
                listed = 2;
#endif
    } else if (info) {
        count = backtrace(frames, 128);
        // The frames from the faulting instruction on; when the unwinder could not pass the
        // signal frame, the fault alone.
        listed = 1;
        // The unwinder starts inside the handler, so the first frames are the reporter's own. They
        // are skipped up to the one equal to the faulting instruction.
        for (int i = 0; i < count; ++i) {
            if (uint64_t(reinterpret_cast<uintptr_t>(frames[i])) == fault_frame[0]) {
                list = reinterpret_cast<const uint64_t*>(frames) + i;
                listed = count - i;
                break;
            }
        }
    } else {
        count = backtrace(frames, 128);
        list = reinterpret_cast<const uint64_t*>(frames) + 1; // behind this function
        listed = std::max(0, count - 1);
    }
    uint64_t previous_base = 0;
    for (int32_t i = 0; i < std::min(listed, MAX_FRAMES); ++i) {
        char module[1024];
        uint64_t base = 0;
        if (find_module(list[i], module, sizeof module, &base)) {
            // The module line is printed only when the module changes, so neighbouring frames of
            // one module share a heading, and a module returns if calls go back into it.
            if (base != previous_base) {
                out.put("\r\n");
                out.hex(base, 16);
                out.put("  ");
                out.put(module);
                previous_base = base;
            }
            out.put("\r\n  +");
            // An offset stays comparable between runs though modules load at varying addresses:
            // address 0x7F0000001139 in a module based at 0x7F0000000000 prints as 1139 with
            // leading zeros.
            out.hex(list[i] - base, 16);
            if (i == 0 && info) out.put("  Exception Offset");
        } else {
            out.put("\r\n");
            out.hex(list[i], 16);
        }
    }
    return int32_t(out.length);
}

// Reads the process's memory map with plain `open` and `read`, as the handler may not use the
// loader's lists or stdio. Returns 1 with the path and base of the file mapped at the address,
// else 0 with an empty path.
int32_t CrashReporter::find_module(uint64_t address, char* path_out, std::size_t path_size,
                                   uint64_t* base_out) const {
    if (path_size) path_out[0] = 0;
    const int fd = open(maps_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char chunk[2048];
    char line[1024];
    std::size_t line_length = 0;
    char current[1024] = {};
    uint64_t current_base = 0;
    int32_t found = 0;
    // One line: "start-end perms offset dev inode path"; a file's first mapping is its base.
    auto take_line = [&]() {
        line[line_length] = 0;
        const char* p = line;
        auto hex_field = [&p]() {
            uint64_t value = 0;
            for (;; ++p) {
                const char c = *p;
                const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (digit < 0) break;
                value = value * 16 + uint64_t(digit);
            }
            return value;
        };
        const uint64_t start = hex_field();
        if (*p == '-') ++p;
        const uint64_t end = hex_field();
        // Steps over permissions, offset, device and inode; what follows the spaces is the path,
        // which is empty for anonymous memory.
        for (int field = 0; field < 4 && *p; ++field) {
            while (*p == ' ')
                ++p;
            while (*p && *p != ' ')
                ++p;
        }
        while (*p == ' ')
            ++p;
        // A new path starts a new base, and later lines of the same file keep it. With 1000-2000
        // and 2000-3000 both from /a, address 2100 (all hexadecimal) matches the second line but
        // gets base 1000.
        if (std::strcmp(p, current) != 0) {
            copy_text(current, sizeof current, p);
            current_base = start;
        }
        // The slash leaves out anonymous memory and entries such as [stack], and the end address
        // is exclusive.
        if (*p == '/' && address >= start && address < end) {
            copy_text(path_out, path_size, p);
            if (base_out) *base_out = current_base;
            found = 1;
        }
    };
    ssize_t n;
    while (!found && (n = read(fd, chunk, sizeof chunk)) > 0) {
        for (ssize_t i = 0; i < n && !found; ++i) {
            // A line may be split between two reads, so `line` and its length live outside the
            // loops and are reset only at a line break.
            if (chunk[i] == '\n') {
                take_line();
                line_length = 0;
            } else if (line_length + 1 < sizeof line) {
                line[line_length++] = chunk[i];
            }
        }
    }
    close(fd);
    return found;
}

// The name is made of the executable's name and the local time, for example
// "prog-2024-03-05-140709.dmz" for a program called prog. The folder is put in front without a
// separator, so it has to end with one itself.
bool CrashReporter::write_report_file(const char* text) {
    if (!text) return false;
    const char* name = std::strrchr(exe_path, '/');
    name = name ? name + 1 : exe_path;
    const Civil now = civil_of(int64_t(time(nullptr)) + utc_offset);
    TextOut path{report_path, sizeof report_path};
    path.put(folder);
    path.put(name);
    path.put_char('-');
    path.dec(now.year);
    for (int field : {now.month, now.day}) {
        path.put_char('-');
        path.dec(field, 2);
    }
    path.put_char('-');
    for (int field : {now.hour, now.minute, now.second})
        path.dec(field, 2);
    path.put(".dmz");

    const int fd = open(report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const std::size_t length = std::strlen(text) + 1; // with its terminating zero
    bool written = fd >= 0;
    // `write` may take only part of the text or be interrupted by a signal, so it goes on from
    // `done`; a result of 0 counts as failure, which avoids an endless loop.
    for (std::size_t done = 0; written && done < length;) {
        const ssize_t n = write(fd, text + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += std::size_t(n);
    }
    if (fd >= 0) close(fd);
    if (written)
        write_stderr("Morvanta 2 crashed; the report is in \"", report_path, "\".\n");
    else
        write_stderr("Morvanta 2 crashed; the report could not be written to \"", report_path, "\".\n");
    return written;
}

// Runs the program again as the reporter and waits until it ends, so the crashed process stays
// alive while the user reads the dialog.
void CrashReporter::start_reporter_process() {
    char keyword[16];
    // The argument list needs writable characters, so the keyword is copied to the stack, where at
    // most 15 characters fit.
    copy_text(keyword, sizeof keyword, CRASH_REPORTER_KEYWORD);
    char* const args[] = {exe_path, keyword, report_path, nullptr};
    // The raw system call: the library's fork runs handlers that may need locks the crashed
    // thread holds.
    const pid_t child = pid_t(syscall(SYS_fork));
    if (child == 0) {
        execve(exe_path, args, environ);
        // Only reached when the program could not be started; `_exit` keeps the child from running
        // the parent's exit handlers or flushing its copied stdio buffers.
        _exit(127);
    }
    if (child < 0) return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

// Whatever the server answers is dropped; `send_report` goes by the connection state and the
// result of the send.
void CrashReporter::on_server_data(CommClient*, const uint8_t*, int32_t) {}

// The part that runs in the fresh process, with the path passed by `start_reporter_process`. An
// unreadable file simply gives an empty report.
int CrashReporter::run_reporter(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.resize(std::strlen(text.c_str())); // up to the terminating zero
    crash_report_text = text.data();
    crash_report_email[0] = 0;
    crash_report_details[0] = 0;
    if (show_dialog(crash_report_text) == REPORT_ANSWER_SEND) send_report(crash_report_text);
    // The pointer leads into the local string, so it must be cleared before that is destroyed.
    crash_report_text = nullptr;
    return EXIT_CODE_NORMAL;
}

// Viewing the report leads back to the question, so the function returns only with another answer
// than REPORT_ANSWER_VIEW.
int32_t CrashReporter::show_dialog(const char* text) {
    std::string message;
    for (const char* part : DIALOG_TEXTS)
        message += std::string(message.empty() ? "" : "\n\n") + part;
    const MsgBoxButton buttons[] = {{REPORT_ANSWER_SEND, "Send"},
                                    {REPORT_ANSWER_CANCEL, "Cancel"},
                                    {REPORT_ANSWER_VIEW, "View Bug Report"}};
    for (;;) {
        const int answer = platform_message_box_choice(nullptr, message.c_str(), DIALOG_CAPTION,
                                                       MBT_ICON_ERROR, buttons, 3, REPORT_ANSWER_CANCEL);
        if (answer != REPORT_ANSWER_VIEW) return answer;
        platform_message_box(nullptr, text ? text : "", VIEW_CAPTION, MBT_OK | MBT_ICON_ERROR);
    }
}

// Sends one record to the server named in the environment, as a host or a host with port:
// "myhost:7000" gives port 7000, and no colon gives CRASH_SERVER_PORT. Returns 0 if no server is
// set, the port is out of range, or the name or connection fails, else the result of the send.
int32_t CrashReporter::send_report(const char* text) {
    const char* server = std::getenv("MORVANTA_CRASH_SERVER");
    if (!server || !*server) return 0;
    std::string host = server;
    uint16_t port = CRASH_SERVER_PORT;
    if (const std::size_t colon = host.rfind(':'); colon != std::string::npos) {
        const long number = std::strtol(host.c_str() + colon + 1, nullptr, 10);
        if (number <= 0 || number > 65535) return 0;
        port = uint16_t(number);
        host.resize(colon);
    }
    addrinfo hints{};
    // IPv4 only, which is what makes the cast to `sockaddr_in` below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return 0;
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, dotted, sizeof dotted);
    freeaddrinfo(found);

    CommClient* clients[] = {&crash_report_client};
    crash_report_poll.init(1, clients, 0, nullptr, 0, nullptr);
    if (!crash_report_client.connect(&crash_report_poll, dotted, port, on_server_data, 0,
                                     FRAME_MODE_SCRAMBLED)) {
        crash_report_poll.release();
        return 0;
    }
    const uint32_t start = Misc::get_time();
    // Starts as zeros, so the gaps between the fields stay zero; bytes 162 and 195 thereby end the
    // details and the email even when those fill their fields.
    uint8_t record[CRASH_RECORD_SIZE] = {};
    const int32_t text_length =
        text ? int32_t(std::min<std::size_t>(std::strlen(text), CRASH_RECORD_TEXT)) : 0;
    record[0] = 1;
    std::memcpy(record + 1, "MV", 2);
    std::memcpy(record + 34, crash_report_details, 128);
    std::memcpy(record + 163, crash_report_email, 32);
    if (text_length) std::memcpy(record + 200, text, size_t(text_length));

    // Ends on a poll error, a quit event, client state -1, -2 or 2, or the time limit. The send
    // below is attempted in each case.
    for (;;) {
        if (crash_report_poll.poll(CONNECT_POLL_MS) < 0) break;
        SDL_Event event;
        // Events are read only if video was started; one is taken per pass, and those other than
        // quit are dropped.
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_PollEvent(&event) && event.type == SDL_QUIT) break;
        const int32_t state = crash_report_client.get_state();
        if (state == -1 || state == -2 || Misc::get_time() - start > CONNECT_WAIT_MS || state == 2) break;
    }
    // Only the used part goes out: 1000 characters of text make a record of 1200 bytes, without a
    // terminating zero.
    const int32_t sent = crash_report_client.send(record, uint16_t(200 + text_length));
    // The send's completion routine runs in this wait.
    IoCompletion::alertable_sleep(SEND_WAIT_MS);
    crash_report_client.close();
    crash_report_poll.release();
    return sent;
}
