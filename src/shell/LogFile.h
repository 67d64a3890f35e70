#pragma once
// An append-only text log for server programs: lines with optional indentation, date and
// time, cut to a fixed length, echoed to the debugger output, safe to write from several
// threads, and optionally moved to a new file every day or every ten minutes. It can also
// write rows of SQL INSERT statements for five log tables, one statement a file.
#include "core/File.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class LogFile : public File {
public:
    // Write flags; bits 0 to 7 are the number of blanks that start the line.
    static constexpr int32_t BLANKS = 0xFF;
    static constexpr int32_t WITH_DATE = 0x100;
    static constexpr int32_t WITH_TIME = 0x200;
    static constexpr int32_t NO_LINE_END = 0x1000;
    static constexpr int32_t SERVER_LOG_ROW = 0x2000;
    static constexpr int32_t USER_LOG_ROW = 0x4000;
    static constexpr int32_t CHEAT_LOG_ROW = 0x8000;
    static constexpr int32_t TRANS_LOG_ROW = 0x10000;
    static constexpr int32_t POINT_LOG_ROW = 0x20000;
    static constexpr int32_t SQL_ROWS = 0x3E000;

    static constexpr int32_t LINE_SIZE = 512;
    static constexpr int32_t CUT_LENGTH = 508;    // a text too long for the line fills it to here
    static constexpr int32_t FORMAT_LENGTH = 509; // a formatted line's room
    static constexpr uint32_t REOPEN_MS = 60000;
    static constexpr int32_t PREFIX_SIZE = 32;

    // The clock the names and the rollover read: milliseconds of the runtime clock and the
    // local date and time. Tests may replace it.
    struct Clock {
        uint32_t ms;
        int32_t year, month, day, hour, minute, second;
    };
    static Clock (*now)();
    static Clock system_now();

    int32_t is_open = 0;
    int32_t daily = 0;
    int32_t ten_minute = 0;
    char prefix[PREFIX_SIZE] = {};
    // The prefix, the date and the trailing "\".
    char day_folder[PREFIX_SIZE + 8 + 1 + 1] = {};
    uint32_t last_check = 0;
    std::mutex lock;

    LogFile() = default;
    ~LogFile() override;

    // One fixed file, no rollover.
    int open(const char* name, int show_error, int framed);
    // "prefixYYYYMMDD.log", a new one each day.
    int open_daily(const char* prefix, int show_error, int framed);
    // "prefixYYYYMMDD\HHMM.log", a new one each ten minutes.
    int open_ten_minute(const char* prefix, int show_error, int framed);
    void close();

    // 0 when not open, 1 when there is nothing to write, else the write's result.
    int write_line(const char* text, int32_t flags);
    // As `write_line`, the text formatted; with a table flag the line is that table's row and
    // every text argument is escaped for SQL first.
    template <class... Args> int write_format(int32_t flags, const char* format, Args... args) {
        if (!(flags & SQL_ROWS)) return write_formatted(flags, format, args...);
        std::deque<std::string> escaped;
        return write_formatted(flags, format, sql_value(args, escaped)...);
    }
    // 0 when not open, else the copy's result (the target must not exist yet).
    int copy_to(const char* name);
    // 0 when not open, 1 when nothing was reopened, else the reopening's result.
    int rollover();

    // Appends `text` to the line of `length` bytes when it fits with three bytes to spare;
    // a longer text fills the line to CUT_LENGTH, a text of three characters or less is then
    // left out. Returns the new length.
    static int32_t append_text(char* line, int32_t length, const char* text);
    // Escapes quotes, backslashes and control characters for an SQL text value.
    static std::string sql_escape(const char* text);

private:
    int write_formatted(int32_t flags, const char* format, ...);
    int32_t line_start(char* line, int32_t flags, const Clock& clock);
    int write_out(const char* line, int32_t length);
    int open_named(const char* name);
    void make_day_folder(const Clock& clock, char* out, std::size_t size) const;
    void make_ten_minute_name(const Clock& clock, char* out, std::size_t size) const;
    void set_prefix(const char* text);
    // Closes, takes the prefix and the mode, and reads the clock for the first name.
    Clock start_dated(const char* prefix, int32_t ten_minutes, int show_error, int framed);

    template <class T> static T sql_value(T value, std::deque<std::string>&) { return value; }
    static const char* sql_value(const char* text, std::deque<std::string>& store) {
        store.push_back(sql_escape(text));
        return store.back().c_str();
    }
    static const char* sql_value(char* text, std::deque<std::string>& store) {
        return sql_value(static_cast<const char*>(text), store);
    }

    int32_t open_show_error = 1;
    int32_t open_framed = 0;
};
