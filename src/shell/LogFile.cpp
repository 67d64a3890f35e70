/*
 * Builds log lines in a fixed buffer and appends them to a file that can change its name with the
 * date or time. The open calls store the mode, prefix and display flags, which rollover later uses
 * to reopen without the caller. Each write first calls rollover, then assembles the line from its
 * start, any SQL row opening and the text, and hands it to write_out. The lock is not recursive,
 * so rollover must have released it before write_out takes it.
 */
#include "shell/LogFile.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {
// `columns` fixes the order in which the caller's format must supply values. Where `time_stamp` is
// set, the first column is the time and write_formatted fills it in itself.
struct SqlTable {
    int32_t flag;
    const char* name;
    const char* columns;
    bool time_stamp;
};

const SqlTable SQL_TABLES[] = {
    {LogFile::SERVER_LOG_ROW, "serverlog",
     "( time, log_class_id, log_type_id, socket_id, user_id, charname, charname2, worldcode, posX, posY, "
     "posZ, itemseqno, itemcode, quantity, quantity_change, money, money_change, para1, para2, para3, para4, "
     "para5 ) VALUES\r\n",
     true},
    {LogFile::USER_LOG_ROW, "userlog",
     "( userid, login_time, logout_time, offline_reason, charname, IP, online, online_time, pts_method, "
     "game_server ) VALUES\r\n",
     false},
    {LogFile::CHEAT_LOG_ROW, "cheatlog",
     "( time, userid, IP, charname, worldcode, pos_x, pos_y, pos_z, cheatcode, cheat_result, para1, para2, "
     "para3, para4, para5, para6, para7 ) VALUES\r\n",
     true},
    {LogFile::TRANS_LOG_ROW, "translog",
     "( time, own_userid, bid_userid, own_charname, bid_charname, phase_description, phase_result, "
     "old_itemseqno, new_itemseqno, itemcode, quantity, money ) VALUES\r\n",
     true},
    {LogFile::POINT_LOG_ROW, "pointlog",
     "( time, user_id, charname, npccode, phase, phase_description, phase_result, itemseqno, itemcode, "
     "quantity, point ) VALUES\r\n",
     true},
};

// Appends a formatted piece, cut at the line's end.
__attribute__((format(printf, 3, 4))) int32_t add(char* line, int32_t length, const char* format, ...) {
    // Keeps the length at 511 or less, so the terminator stays inside the buffer and later pieces
    // become no-ops once the line is full.
    if (length >= LogFile::LINE_SIZE - 1) return length;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line + length, size_t(LogFile::LINE_SIZE - length), format, args);
    va_end(args);
    if (n < 0) return length;
    // vsnprintf returns the length it wanted, not what it wrote, so a cut piece must be clamped
    // here.
    return std::min(length + n, LogFile::LINE_SIZE - 1);
}

// Every folder on the path, ignoring failures.
void make_folders(const char* name) {
    std::string part;
    for (const char* p = name; *p; ++p) {
        // Makes a folder at each separator, so the part after the last one is taken as the file
        // name: "logs\20240305\1430.log" makes "logs" and "logs\20240305". A leading separator is
        // skipped because `part` is still empty.
        if ((*p == '\\' || *p == '/') && !part.empty()) mkdir(resolve_game_path(part.c_str()).c_str(), 0755);
        part += *p;
    }
}
} // namespace

LogFile::Clock (*LogFile::now)() = LogFile::system_now;

LogFile::Clock LogFile::system_now() {
    // The millisecond count serves only to measure intervals, while the calendar fields go into
    // names and time stamps. localtime_r fills a local struct, so threads do not share a result
    // buffer.
    const time_t t = time(nullptr);
    tm local{};
    localtime_r(&t, &local);
    return {Misc::get_time(), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,    local.tm_min,         local.tm_sec};
}

LogFile::~LogFile() {
    close();
}

int LogFile::open_named(const char* name) {
    const int result = file_append(name, open_show_error, open_framed);
    if (result) is_open = 1;
    return result;
}

int LogFile::open(const char* name, int show_error_flag, int framed_flag) {
    close();
    // With both modes cleared, rollover returns 1 without reopening.
    daily = ten_minute = 0;
    open_show_error = show_error_flag;
    open_framed = framed_flag;
    return open_named(name);
}

void LogFile::set_prefix(const char* text) {
    // The limit leaves room for the terminator, so 31 characters is the longest prefix. On failure
    // the earlier prefix stays in place.
    if (!text || std::strlen(text) >= size_t(PREFIX_SIZE)) {
        error_report.fatal("log file prefix too long");
        return;
    }
    std::strcpy(prefix, text);
}

void LogFile::make_day_folder(const Clock& clock, char* out, std::size_t size) const {
    std::snprintf(out, size, "%s%04d%02d%02d", prefix, clock.year, clock.month, clock.day);
}

void LogFile::make_ten_minute_name(const Clock& clock, char* out, std::size_t size) const {
    // Integer division drops the last digit of the minute: 14:37 gives "1430.log".
    std::snprintf(out, size, "%s%02d%02d.log", day_folder, clock.hour, clock.minute / 10 * 10);
}

LogFile::Clock LogFile::start_dated(const char* text, int32_t ten_minutes, int show_error_flag,
                                    int framed_flag) {
    // The old file is closed before the mode and prefix change, so rollover cannot apply the new
    // naming to it.
    close();
    set_prefix(text);
    daily = !ten_minutes;
    ten_minute = ten_minutes;
    open_show_error = show_error_flag;
    open_framed = framed_flag;
    return now();
}

int LogFile::open_daily(const char* text, int show_error_flag, int framed_flag) {
    const Clock clock = start_dated(text, 0, show_error_flag, framed_flag);
    char name[MAX_NAME + 1];
    std::snprintf(name, sizeof name, "%s%04d%02d%02d.log", prefix, clock.year, clock.month, clock.day);
    make_folders(name);
    // Uses the same clock reading as the name, so the interval to the first rollover check starts
    // at the time the name stands for.
    last_check = clock.ms;
    return open_named(name);
}

int LogFile::open_ten_minute(const char* text, int show_error_flag, int framed_flag) {
    const Clock clock = start_dated(text, 1, show_error_flag, framed_flag);
    // The size passed is one short to reserve a byte for the backslash added next.
    make_day_folder(clock, day_folder, sizeof day_folder - 1);
    std::strcat(day_folder, "\\");
    char name[MAX_NAME + 1];
    make_ten_minute_name(clock, name, sizeof name);
    make_folders(name);
    last_check = clock.ms;
    return open_named(name);
}

void LogFile::close() {
    if (!is_open) return;
    is_open = 0;
    file_close();
}

int LogFile::rollover() {
    if (!is_open) return 0;
    std::lock_guard<std::mutex> guard(lock);
    const Clock clock = now();
    // Names are looked at again only when more than 60 seconds have passed since the last check,
    // and only when something is written. A daily file opened at 23:59:30 still takes a line at
    // 00:00:20; the first write after 00:00:30 moves to the new day. If the name has not changed,
    // the same file is reopened and appended to.
    if ((!daily && !ten_minute) || clock.ms - last_check <= REOPEN_MS) return 1;
    file_close();
    char name[MAX_NAME + 1];
    if (daily) {
        std::snprintf(name, sizeof name, "%s%04d%02d%02d.log", prefix, clock.year, clock.month, clock.day);
    } else {
        char folder[sizeof day_folder];
        make_day_folder(clock, folder, sizeof folder - 1);
        // Compares only the length of `folder`, because `day_folder` also carries the trailing
        // backslash. That backslash is also what lets make_folders create the last folder.
        if (std::strncmp(folder, day_folder, std::strlen(folder)) != 0) {
            std::strcpy(day_folder, folder);
            std::strcat(day_folder, "\\");
            make_folders(day_folder);
        }
        make_ten_minute_name(clock, name, sizeof name);
    }
    last_check = clock.ms;
    const int result = file_append(name, open_show_error, open_framed);
    // A failed reopening marks the log closed, so later writes return 0 until it is opened again.
    if (!result) is_open = 0;
    return result;
}

int32_t LogFile::append_text(char* line, int32_t length, const char* text) {
    const int32_t n = int32_t(std::strlen(text));
    // The three spare bytes hold the line end and the terminator. After an 18-byte date and time,
    // 491 characters fit exactly (18 + 491 + 3 = 512); with 492, only the first 490 are copied, up
    // to CUT_LENGTH.
    if (length + n + 3 <= LINE_SIZE) {
        std::memcpy(line + length, text, size_t(n));
        length += n;
    } else if (n > 3 && length < CUT_LENGTH) {
        std::memcpy(line + length, text, size_t(CUT_LENGTH - length));
        length = CUT_LENGTH;
    }
    line[length] = 0;
    return length;
}

int32_t LogFile::line_start(char* line, int32_t flags, const Clock& clock) {
    // The low byte of the flags is the count itself, so at most 255 blanks are written and the
    // buffer has room for them.
    int32_t length = flags & BLANKS;
    std::memset(line, ' ', size_t(length));
    line[length] = 0;
    if (flags & WITH_DATE)
        length = add(line, length, "%02d-%02d-%02d ", clock.year % 100, clock.month, clock.day);
    if (flags & WITH_TIME)
        length = add(line, length, "%02d:%02d:%02d ", clock.hour, clock.minute, clock.second);
    return length;
}

int LogFile::write_out(const char* line, int32_t length) {
    if (length == 0) return 1;
    int result = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Checked again under the lock, since another thread's failed rollover may have closed the
        // file after the caller's own check.
        if (!is_open) return 0;
        result = file_write(line, uint32_t(length));
    }
    // Runs after the lock is released, so a slow debugger output does not hold up other writers.
    platform_debug_output(line);
    return result;
}

int LogFile::write_line(const char* text, int32_t flags) {
    if (!is_open) return 0;
    rollover();
    char line[LINE_SIZE + 1];
    int32_t length = line_start(line, flags, now());
    length = append_text(line, length, text ? text : "");
    if (!(flags & NO_LINE_END)) length = add(line, length, "\r\n");
    return write_out(line, length);
}

int LogFile::write_formatted(int32_t flags, const char* format, ...) {
    if (!is_open) return 0;
    rollover();
    const Clock clock = now();
    char line[LINE_SIZE + 1];
    int32_t length = line_start(line, flags, clock);
    for (const SqlTable& table : SQL_TABLES) {
        if (!(flags & table.flag)) continue;
        // An empty file gets the INSERT opening; later rows start with a comma that joins them to
        // the same statement, so a file should hold rows of one table. The opening counts towards
        // the line's limit and leaves the first row less room for values.
        if (is_open && file_size() == 0)
            length = add(line, length, "INSERT INTO `%s` %s", table.name, table.columns);
        else
            length = add(line, length, ",\r\n");
        // Writes the row's opening bracket along with the time, as in ("24-03-05 14:07:09", so the
        // format continues with the second value and closes the bracket. For userlog the format
        // must supply the opening bracket too.
        if (table.time_stamp)
            length = add(line, length, "(\"%02d-%02d-%02d %02d:%02d:%02d\",", clock.year % 100, clock.month,
                         clock.day, clock.hour, clock.minute, clock.second);
    }
    if (length < FORMAT_LENGTH && format) {
        va_list args;
        va_start(args, format);
        // The text may reach 509 bytes at most, which leaves room for the two-byte line end within
        // the 511 that add allows.
        const int n = std::vsnprintf(line + length, size_t(FORMAT_LENGTH - length + 1), format, args);
        va_end(args);
        if (n > 0) length = std::min(length + n, FORMAT_LENGTH);
    }
    if (!(flags & NO_LINE_END)) length = add(line, length, "\r\n");
    return write_out(line, length);
}

int LogFile::copy_to(const char* name) {
    if (!is_open) return 0;
    std::lock_guard<std::mutex> guard(lock);
    char own[MAX_NAME + 1];
    // The name is saved before closing, so reopening does not depend on what happens to
    // `file_name` meanwhile. The lock is held throughout, and writers wait until the log is open
    // again.
    std::strcpy(own, file_name);
    file_close();
    std::error_code error;
    const bool copied = std::filesystem::copy_file(resolve_game_path(own), resolve_game_path(name),
                                                   std::filesystem::copy_options::none, error);
    // A failed reopening closes the log but does not change the result, which reports only the
    // copy.
    if (!file_append(own, open_show_error, open_framed)) is_open = 0;
    return copied ? 1 : 0;
}

std::string LogFile::sql_escape(const char* text) {
    std::string out;
    // A null text gives an empty string. Each special character becomes a backslash pair, so it's
    // is stored as it\'s and can stand between quotes in the row.
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '\'':
            out += "\\'";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\x1a':
            out += "\\Z";
            break;
        default:
            out += *p;
        }
    }
    return out;
}
