// The check of a save before it is loaded. The framing (header, markers, the end of the file)
// is walked first; then every section is read by the load's own readers, with the references
// between sections, in a copy of the program made for the check (fork): the copy sets the game
// world's arrays empty without releasing anything, reads the file, and answers whether it read
// and why not. The game in progress is never touched, and a file that passes reads as the load
// will read it. The copy shows nothing and draws nothing (its reports are kept as text); it
// ends without running any exit code, so that nothing of the program's devices is touched. Its
// answer is read as soon as it is written; the copy's end, the release of a copy of the whole
// program's memory, is not waited for. A caller with work of its own (the load keeping the game
// in progress) does it between the start of the copy and the reading of its answer, so the two
// run side by side.
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/DecorArray.h"
#include "core/ErrorReport.h"
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "firm/GroupArray.h"
#include "food/FoodLiftArray.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "food/IngredientArray.h"
#include "food/OpinionArray.h"
#include "food/PopRank.h"
#include "food/RandCust.h"
#include "food/RecipeArray.h"
#include "food/RecipeResearch.h"
#include "game/AwardArray.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "game/MessageArray.h"
#include "game/TipsArray.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/RoomArray.h"
#include "item/FirmUpgradeArray.h"
#include "item/InventoryArray.h"
#include "item/ItemArray.h"
#include "item/LandTexArray.h"
#include "item/MysItemArray.h"
#include "item/PerformGroupArray.h"
#include "item/PlacedItemSet.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveFileIo.h"
#include "screens/front/LoadingProgress.h"
#include "tables/T_ERROR.h"
#include "tables/T_NEW.h"
#include "traffic/CarArray.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "traffic/WalkerEmitterArray.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/CurveArray.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

bool GameFile::check_in_this_process = false;

namespace {
// How long the copy may take to read a save. A copy that has not answered by then is given up
// and the check is left to the framing: the load still sets the game in progress aside first.
constexpr int CHECK_TIME_LIMIT_MS = 60 * 1000;
// The copy's status when something in it reached for the display: it has no answer then.
constexpr int COPY_USED_DISPLAY = 3;
// The first byte of the copy's answer, before the reason of a refusal. A copy that ends
// without one (a crash, a reach for the display) answers by its status.
constexpr char ANSWER_READ = 'R', ANSWER_REFUSED = 'N';

// The world's arrays made again empty over the old ones, whose records are never released:
// releasing them would release their views' device objects, which the copy shares with the
// program. The copy ends soon after; only it ever sees these arrays.
template <class T> void forget(T& object) {
    new (&object) T();
}

void forget_the_world() {
    forget(campaign_var_array), forget(tips_array), forget(award_array), forget(mysterious_item_array);
    forget(walker_emitter_array), forget(car_array), forget(traffic_light_array), forget(street_light_array);
    forget(decor_array), forget(occupier_array), forget(road_occupier_array), forget(group_array);
    forget(firm_array), forget(franchise_array), forget(upgrade_item_array), forget(food_lift_array);
    forget(opinion_array), forget(land_tex_array), forget(city_box_array), forget(curve_array);
    forget(floor_array), forget(room_array), forget(placed_item_set_array), forget(walker_array);
    forget(visitor_array), forget(inventory_array), forget(unit_array), forget(item_array);
    forget(food_order_array), forget(food_menu_array), forget(recipe_research), forget(recipe_array);
    forget(ingredient_array), forget(message_array), forget(perform_group_array), forget(pop_rank);
    forget(rand_cust), forget(city_array);
    // The view follows what it reads, never the program's scene.
    city_view.view3d = nullptr;
}

// Reads the save as the load does and answers 1, or 0 with `why` holding the first refusal
// shown, else the load's error text.
int32_t read_every_section(const char* name, std::string& why) {
    const int32_t boxes = platform_message_box_shown_count();
    GameFile entry;
    std::snprintf(entry.file_name, sizeof entry.file_name, "%s", name);
    if (entry.read_file()) return 1;
    why = platform_message_box_shown_count() > boxes ? platform_message_box_last_text() : GameFile::error_text();
    return 0;
}

[[noreturn]] void run_copy(int answer_fd, const char* name) {
    // A crash in the copy is the check's answer, not the program's report.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, SIG_DFL);
    // Before anything else: the copy's display connection is the program's.
    platform_detach_display(COPY_USED_DISPLAY);
    // Nothing is shown or drawn: the window, its device and the display connection are the
    // running program's. A report's text is kept for the answer; a box that asks takes its
    // safe answer; no progress is drawn.
    std::string kept;
    error_report.kept_in_copy = &kept;
    error_report.hook_start = error_report.hook_before_box = error_report.hook_after_box = nullptr;
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    loading_progress.kind = 0;
    loading_progress.step_observer = nullptr;
    GameFile::section_fault = nullptr;
    game_file_array.clear_error();
    forget_the_world();
    std::string why;
    const int32_t read = read_every_section(name, why);
    if (!read && !kept.empty()) why = kept;
    const std::string answer = (read ? ANSWER_READ : ANSWER_REFUSED) + why;
    size_t at = 0;
    while (at < answer.size()) {
        const ssize_t n = ::write(answer_fd, answer.data() + at, answer.size() - at);
        if (n <= 0) break;
        at += size_t(n);
    }
    // The answer is complete when the pipe closes, well before the end of a copy of a large
    // program has released all its memory.
    ::close(answer_fd);
    ::_exit(read ? 0 : 1);
}

// A copy that answered is left to end by itself; its status is collected aside.
void collect_aside(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Starts the copy that reads the sections of `pending`'s file; false when none could be made.
bool start_copy(GameFile::SectionCheck& pending) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        run_copy(fds[1], pending.file_name.c_str());
    }
    ::close(fds[1]);
    pending.answer_fd = fds[0];
    pending.copy_pid = pid;
    return true;
}

// The started copy's answer: 1 read, 0 refused with `why` (empty when it gave none, as when
// reading the file ended the copy), -1 when there was no answer (no copy could be made, or it
// took too long).
int32_t answer_of_copy(GameFile::SectionCheck& pending, std::string& why) {
    if (pending.copy_pid < 0) return -1;
    const pid_t pid = pending.copy_pid;
    const int fd = pending.answer_fd;
    pending.copy_pid = pending.answer_fd = -1;
    bool timed_out = false;
    char buffer[512];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, CHECK_TIME_LIMIT_MS);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timed_out = true;
            break;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        why.append(buffer, size_t(n));
    }
    ::close(fd);
    if (!timed_out && !why.empty() && (why[0] == ANSWER_READ || why[0] == ANSWER_REFUSED)) {
        const bool read = why[0] == ANSWER_READ;
        why.erase(0, 1);
        collect_aside(pid);
        return read ? 1 : 0;
    }
    why.clear();
    if (timed_out) ::kill(pid, SIGKILL);
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (timed_out || waited != pid) return -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == COPY_USED_DISPLAY) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

// A read-only mapping of a whole file, or none.
struct MappedFile {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* at = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) bytes = static_cast<const uint8_t*>(at), size = size_t(st.st_size);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (bytes) ::munmap(const_cast<uint8_t*>(bytes), size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
};
} // namespace

GameFile::SectionCheck::~SectionCheck() {
    // Given up: the copy's answer is no longer read.
    if (copy_pid > 0) ::kill(copy_pid, SIGKILL);
    if (answer_fd >= 0) ::close(answer_fd);
    if (copy_pid > 0) collect_aside(copy_pid);
}

int32_t GameFile::check(const char* name) {
    SectionCheck pending;
    return begin_check(name, pending) && finish_check(pending);
}

int32_t GameFile::begin_check(const char* name, SectionCheck& pending) {
    const std::string path = save_io::full_path(name);
    bool framed = false;
    {
        // A plain save's framing is walked where the file lies: its markers are searched at
        // memory speed through the mapping, with no copy of its megabytes made first.
        const MappedFile mapped(path);
        if (mapped.bytes && save_io::starts_with_magic(mapped.bytes, mapped.size)) {
            if (!check_framing(mapped.bytes, mapped.size, name)) return 0;
            framed = true;
        }
    }
    if (!framed) {
        std::vector<uint8_t> bytes;
        if (!save_io::read_whole(path, bytes)) {
            set_error(t_error.id_12(), name);
            return 0;
        }
        if (!save_io::starts_with_magic(bytes)) {
            std::vector<uint8_t> expanded;
            if (save_io::expand(bytes, expanded) && save_io::starts_with_magic(expanded)) bytes.swap(expanded);
        }
        if (!check_bytes(bytes, name)) return 0;
    }
    pending.file_name = name;
    pending.started = true;
    if (!check_in_this_process) start_copy(pending);
    return 1;
}

int32_t GameFile::check_sections(const char* name) {
    SectionCheck pending;
    pending.file_name = name;
    pending.started = true;
    if (!check_in_this_process) start_copy(pending);
    return finish_check(pending);
}

int32_t GameFile::finish_check(SectionCheck& pending) {
    if (!pending.started) return 0;
    pending.started = false;
    const char* name = pending.file_name.c_str();
    std::string why;
    int32_t read = 0;
    if (check_in_this_process) {
        read = read_every_section(name, why);
        // What was read goes again as a game of its own.
        cur_game.in_game = 1;
        cur_game.deinit_game();
    } else {
        read = answer_of_copy(pending, why);
        // Without an answer the framing is all the check knows: a save the game wrote is never
        // refused for want of one, and the load sets the game in progress aside before it reads.
        if (read < 0) return 1;
    }
    if (read) return 1;
    // One message: the section's refusal names the file already.
    if (why.find(name) != std::string::npos)
        game_file_array.set_error(why.c_str());
    else
        set_error(why.empty() ? t_error.id_9() : why.c_str(), name);
    return 0;
}

int32_t GameFile::check_bytes(const std::vector<uint8_t>& bytes, const char* name) {
    return check_framing(bytes.data(), bytes.size(), name);
}

int32_t GameFile::check_framing(const uint8_t* bytes, size_t size, const char* name) {
    save_io::Walker walk{bytes, size};
    static constexpr uint32_t header_sizes[12] = {4, 8, 8, 1, 1, 4, 4, TITLE_SIZE, COMPANY_SIZE, 4, 2, 1};
    uint8_t first[4] = {};
    uint8_t scenario_word[2] = {};
    for (int k = 0; k < 12; ++k) {
        uint8_t* into = k == 0 ? first : k == 10 ? scenario_word : nullptr;
        if (!walk.chunk(header_sizes[k], into)) {
            set_error(k == 0 ? t_error.id_13() : t_error.id_9(), name);
            return 0;
        }
        if (k == 0 && std::memcmp(first, "MSav", 4) != 0) {
            set_error(t_error.id_13(), name);
            return 0;
        }
    }
    if (scenario_word[1] != 0) {
        set_error(t_new.id_14(), name);
        return 0;
    }
    if (!walk.markers(SECTION_COUNT + 1)) {
        set_error(t_error.id_9(), name);
        return 0;
    }
    return 1;
}
