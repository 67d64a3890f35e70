#pragma once
// One saved game of the saved-game list: a framed file below the saved-game folder
// ("SAVE\QUICKSAV.SAV") and the header fields the load and save menus show.
//
// On disk: 12 header chunks ("MSav", both save times, the view modes, the day and minute,
// title, company, colour, scenario and format byte, campaign), then the body of 43 sections,
// each behind a marker chunk, and one final marker. A save is written to "<name>.TMP" and
// renamed over the old file only when it is complete; a load never writes the file it reads
// (a compressed save is expanded into a private temporary copy).
#include <cstdint>
#include <string>
#include <vector>

class File;
class View3D;

// The scenario autosave of the game in progress: "SAVE\MVAUTO.SAV" or a save's .AUT copy.
extern char autosave_file_name[261];

class GameFile {
public:
    static constexpr int NAME_SIZE = 261;
    static constexpr int TITLE_SIZE = 101;
    static constexpr int COMPANY_SIZE = 31;
    static constexpr uint32_t MAGIC = 0x7661534D; // "MSav"
    static constexpr uint32_t MARKER = 0x2FACEBEE;
    static constexpr int32_t SECTION_COUNT = 43;
    static constexpr int32_t THUMBNAIL_SIZE = 128;
    static constexpr int32_t THUMBNAIL_SCENE_HEIGHT = 96;

    int16_t index;
    char file_name[NAME_SIZE]; // relative to the saved-game folder
    uint64_t save_time;        // FILETIME, UTC
    uint64_t local_save_time;  // FILETIME, local time
    uint8_t view_mode;
    uint8_t prev_view_mode;
    int32_t game_day;
    float minute_of_day;
    char title[TITLE_SIZE];
    char company_name[COMPANY_SIZE];
    uint32_t company_colour; // ARGB
    uint8_t format_byte;
    uint8_t scenario_number;
    uint8_t campaign_number;

    GameFile();

    // 1 on success; 0 with the list's error text set. A retry count above 0 becomes the
    // attempt counter when the load moves a campaign on.
    int32_t load(int32_t retry_count);
    // Without a title the entry's title stays.
    int32_t save(const char* title_text);
    // The file alone, as `load` and `save` read and write it: no view mode, option or
    // scenario autosave is touched. 1 or 0 with the error text set. A file only this run reads
    // back is written without waiting for the disk (`durable` false).
    int32_t read_file();
    int32_t write_file(const char* title_text, bool durable = true);
    // Renders the view into the 128 x 96 top of a 128 x 128 bitmap beside the save.
    int32_t save_thumbnail(View3D* view);
    // The thumbnail and the save; 1 only when both went.
    int32_t del();

    int32_t read_info(File* file);
    int32_t is_compressed();
    // A compressed save expanded into a private temporary file, whose name goes to
    // `expanded_path`; the save itself is never written. 1 when it expanded.
    int32_t expand_if_compressed(char* expanded_path, int32_t size);
    int32_t read_header(File* file);
    int32_t write_header(File* file);
    void fill_header(const char* title_text);
    void thumbnail_name(char* out) const;
    int32_t init_new();
    void deinit() {}
    int32_t after_close() { return 0; }

    static int32_t read_body(File* file);
    static int32_t write_body(File* file);
    static int32_t read_body_part1(File* file);
    static int32_t read_body_part2(File* file);
    static int32_t write_body_part1(File* file);
    static int32_t write_body_part2(File* file);

    // Reads and verifies a save without touching the game in progress or the file: the header
    // (magic and format byte), the body's 44 markers in order with the file ending right after
    // the last, then every section as the load reads it (see GameFileCheck.cpp). A compressed
    // file is expanded first. 1 when it passes; else 0 with one error text naming the file.
    static int32_t check(const char* file_name);
    static int32_t check_bytes(const std::vector<uint8_t>& bytes, const char* file_name);
    static int32_t check_framing(const uint8_t* bytes, size_t size, const char* file_name);
    // The sections part of the check, for a file whose framing holds.
    static int32_t check_sections(const char* file_name);
    // The check in two halves, for a caller with work of its own to do while the copy of the
    // program reads the sections: begin_check walks the framing and starts the copy (0 with the
    // error text when the framing fails), finish_check waits for the copy's answer and gives the
    // check's result. A check begun and never finished is given up when it goes.
    struct SectionCheck {
        std::string file_name;
        int answer_fd = -1;
        int copy_pid = -1;
        bool started = false;
        SectionCheck() = default;
        SectionCheck(const SectionCheck&) = delete;
        SectionCheck& operator=(const SectionCheck&) = delete;
        ~SectionCheck();
    };
    static int32_t begin_check(const char* file_name, SectionCheck& pending);
    static int32_t finish_check(SectionCheck& pending);
    // Where no game runs that the check could touch (the fuzzing harness), the sections are
    // read in this process and released again, instead of in a copy of it.
    static bool check_in_this_process;
    // A fault injected into the load after a section's reader, for the tests of a load that
    // fails past the check: when set and answering true for a section's number (1..43), the
    // read stops there as at a damaged section. The check's copy of the program clears it, so
    // only the load itself meets it.
    static bool (*section_fault)(int32_t section);

    // After a load has set the game up: the random sequences go on from the saved seeds.
    static void continue_saved_random();

    // The first error text of the current operation (the list's).
    static const char* error_text();
    // Stores the text, followed by the file's name, unless an error text is already kept.
    static void set_error(const char* text, const char* file_name);

    // FILETIME of now: 100 ns units since 1601-01-01, UTC and shifted to local time.
    static uint64_t file_time_now(uint64_t* local_out);
};
