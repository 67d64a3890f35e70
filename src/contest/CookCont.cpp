/*
 * Holds the state of one place's contest and carries it to and from the saved game. The contest is
 * known by its name; its description is loaded from that name when get_desc is first called, and
 * is dropped by deinit. set_contest and read both start with deinit, so nothing from the previous
 * contest leaks. write and read share one byte layout, a fixed head followed by score board, team
 * and ingredients, and must be changed together. read refuses counts that exceed what its buffers
 * or the contest rules can hold.
 */
#include "contest/CookCont.h"

#include "contest/CookContDesc.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Mem.h"

#include <cstring>
#include <vector>

namespace {
// What a saved board, team or ingredient list can hold at most; more is a damaged record.
constexpr int32_t MAX_BOARD_ROWS = CookContDesc::MAX_TEAMS + 1;
constexpr int32_t MAX_INGREDIENTS = 255;

// Stores the low byte first on every machine: 0x1234 becomes 34 12, and -2 becomes FE FF, which
// get16 turns back into -2.
void put16(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, int32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}
int16_t get16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | p[1] << 8));
}
// Each half passes through uint16_t so that a low half with its top bit set can't spread its sign
// over the high half. The bytes FF FF 00 00 give 65535, not -1.
int32_t get32(const uint8_t* p) {
    return int32_t(uint32_t(uint16_t(get16(p))) | uint32_t(uint16_t(get16(p + 2))) << 16);
}

// Returns false in every case, so read can report and leave in one statement. What was read up to
// then stays in the object until the next deinit.
bool refuse(File* file, const char* why) {
    error_report.show("%s: a place's contest record is damaged (%s); the game is not loaded.",
                      file->file_name, why);
    return false;
}
} // namespace

// Does nothing if a board already exists. There is one row more than the description has teams,
// numbered from -1: three teams give four rows, -1, 0, 1 and 2. With no rounds, scores stays null.
void ScoreBoard::create(const CookContDesc* desc) {
    if (entries || !desc) return;
    count = uint8_t(desc->team_count() + 1);
    entries = static_cast<ScoreBoardEntry*>(mem_alloc_zero(sizeof(ScoreBoardEntry) * count));
    for (int32_t i = 0; i < count; ++i) {
        entries[i].row = int8_t(i - 1);
        entries[i].score_count = uint8_t(desc->round_count());
        if (entries[i].score_count)
            entries[i].scores =
                static_cast<int32_t*>(mem_alloc_zero(sizeof(int32_t) * entries[i].score_count));
    }
}

void ScoreBoard::free() {
    // The score arrays go first, because the pointers to them lie in the entries array freed after
    // the loop.
    for (int32_t i = 0; entries && i < count; ++i)
        mem_del(entries[i].scores);
    mem_del(entries);
    count = 0;
}

CookCont::~CookCont() {
    deinit();
}

// Resets progress fields only and releases nothing. A contest that holds a description, board or
// lists needs deinit first, as set_contest does.
void CookCont::init(int16_t place_floor) {
    place = place_floor;
    round = 1;
    recipe = chef = presented_unit = step = 0;
    mark_time = 0;
    turn_heading = 0.0f;
    half_turn = 0;
    phase = PHASE_SET;
    reserved[0] = reserved[1] = 0;
}

void CookCont::deinit() {
    score_board.free();
    free_desc();
    team.clear(1);
    ingredients.clear(1);
}

// Both checks come before any change, so a null or overlong name returns 0 and leaves the current
// contest untouched. A name of exactly NAME_LEN characters still fits, with its terminator behind
// it.
int32_t CookCont::set_contest(const char* name) {
    if (!name) return 0;
    if (std::strlen(name) > size_t(NAME_LEN)) return 0;
    const int16_t kept_place = place;
    deinit();
    std::strcpy(contest_name, name);
    init(kept_place);
    return 1;
}

// The returned description belongs to this object and is valid until free_desc. Callers must
// expect null when no contest is active.
CookContDesc* CookCont::get_desc() {
    if (!desc) {
        if (!is_active()) return nullptr;
        // The pointer must be set before load_desc, which does nothing without one.
        desc = new CookContDesc;
        load_desc();
    }
    return desc;
}

void CookCont::load_desc() {
    if (desc) desc->load(contest_name);
}

void CookCont::free_desc() {
    if (!desc) return;
    desc->free();
    delete desc;
    desc = nullptr;
}

bool CookCont::is_not_named_player(int32_t staff_id) {
    const CookContDesc* d = get_desc();
    // Without a description nobody is named, so the answer is true.
    if (!d) return true;
    for (const ContestPlayerSlot& slot : d->player_slots)
        if (slot.staff == staff_id) return false;
    return true;
}

int32_t CookCont::count_named_players() {
    const CookContDesc* d = get_desc();
    int32_t n = 0;
    for (int32_t i = 0; d && i < d->player_slot_count(); ++i)
        n += d->player_slots[size_t(i)].staff != 0;
    return n;
}

// Gives the index of the first competitor admitted to the current round: if competitor 0 has round
// 1 and competitor 1 has round 2, round 2 gives 1. 0 is also the answer for a bad index, a final
// contest or a team with nobody admitted, so it doesn't prove that competitor 0 cooks.
int32_t CookCont::rival_cook(int32_t team_index) {
    const CookContDesc* d = get_desc();
    if (!d || team_index < 0 || team_index >= d->team_count() || d->is_final_contest()) return 0;
    const ContestTeam& team = d->teams[size_t(team_index)];
    for (size_t c = 0; c < team.competitors.size(); ++c)
        for (const ContestRoundAdmit& admit : team.competitors[c].round_admits)
            if (admit.round == round) return int32_t(c);
    return 0;
}

bool CookCont::write(File* file) const {
    // Zeroed so that the bytes no field fills are saved as 0.
    uint8_t head[SAVED_HEAD_SIZE] = {};
    std::memcpy(head, contest_name, NAME_LEN + 1);
    // 261..264: where the description's address lay; it is read again after loading.
    put16(head + 265, place);
    head[267] = uint8_t(round);
    put16(head + 268, recipe);
    put16(head + 270, chef);
    put16(head + 272, presented_unit);
    put16(head + 274, step);
    // Two bytes each from 276, with the next field at 286, so the layout has room for five recipes
    // at most.
    for (int k = 0; k < ROUND_RECIPES; ++k)
        put16(head + 276 + 2 * k, round_recipes[k]);
    put16(head + 286, cheat_bonus);
    head[288] = round_over;
    put32(head + 289, mark_time);
    // Copied as raw bytes, so unlike the integers it depends on the machine's float format.
    std::memcpy(head + 293, &turn_heading, 4);
    head[297] = half_turn;
    put32(head + 298, phase);
    put32(head + 302, reserved[0]);
    put32(head + 306, reserved[1]);
    if (!file->file_write(head, SAVED_HEAD_SIZE)) return false;

    uint8_t board[5] = {};
    // Only says whether a board follows; read tests it against zero.
    put32(board, score_board.entries ? 1 : 0);
    board[4] = score_board.entries ? score_board.count : 0;
    if (!file->file_write(board, 5)) return false;
    // The rows as one chunk of 6 bytes each, then one chunk of scores per row that has them.
    if (score_board.entries) {
        std::vector<uint8_t> rows(size_t(score_board.count) * 6);
        for (int32_t i = 0; i < score_board.count; ++i) {
            const ScoreBoardEntry& e = score_board.entries[i];
            uint8_t* entry = rows.data() + size_t(i) * 6;
            entry[0] = uint8_t(e.row);
            put32(entry + 1, e.scores ? 1 : 0);
            entry[5] = e.score_count;
        }
        if (!file->file_write(rows.data(), uint32_t(rows.size()))) return false;
    }
    for (int32_t i = 0; score_board.entries && i < score_board.count; ++i) {
        const ScoreBoardEntry& e = score_board.entries[i];
        // A row without scores writes no chunk. Its flag of 0 in the rows above tells read not to
        // expect one.
        if (!e.scores) continue;
        std::vector<uint8_t> values(size_t(e.score_count) * 4);
        for (int32_t k = 0; k < e.score_count; ++k)
            put32(values.data() + size_t(k) * 4, e.scores[k]);
        if (!file->file_write(values.data(), uint32_t(values.size()))) return false;
    }
    // write_file is not a const member, hence the casts. The team comes first, and a failure there
    // skips the ingredients.
    return const_cast<DynArray&>(team).write_file(file) &&
           const_cast<DynArray&>(ingredients).write_file(file);
}

bool CookCont::read(File* file) {
    deinit();
    uint8_t head[SAVED_HEAD_SIZE];
    if (!file->file_read(head, SAVED_HEAD_SIZE)) return refuse(file, "cut short");
    std::memcpy(contest_name, head, NAME_LEN);
    contest_name[NAME_LEN] = '\0'; // a damaged name must not run on into the fields behind it
    desc = nullptr;
    place = get16(head + 265);
    round = int8_t(head[267]);
    recipe = get16(head + 268);
    chef = get16(head + 270);
    presented_unit = get16(head + 272);
    step = get16(head + 274);
    for (int k = 0; k < ROUND_RECIPES; ++k)
        round_recipes[k] = get16(head + 276 + 2 * k);
    cheat_bonus = get16(head + 286);
    round_over = head[288];
    mark_time = get32(head + 289);
    std::memcpy(&turn_heading, head + 293, 4);
    half_turn = head[297];
    phase = get32(head + 298);
    reserved[0] = get32(head + 302);
    reserved[1] = get32(head + 306);
    // The byte is read as signed, so 200 arrives as -56 and is refused too.
    if (round < 0 || round > ROUND_RECIPES) return refuse(file, "round");

    uint8_t board[5];
    if (!file->file_read(board, 5)) return refuse(file, "cut short");
    const bool has_board = get32(board) != 0;
    const int32_t rows = has_board ? board[4] : 0;
    // Must precede the reads below, whose local arrays have room for MAX_BOARD_ROWS rows only.
    if (rows > MAX_BOARD_ROWS) return refuse(file, "score board rows");
    if (rows) {
        // Zeroed and attached to the board at once, so a refusal further down leaves something
        // deinit can free.
        score_board.entries =
            static_cast<ScoreBoardEntry*>(mem_alloc_zero(sizeof(ScoreBoardEntry) * size_t(rows)));
        score_board.count = uint8_t(rows);
    }
    bool has_scores[MAX_BOARD_ROWS] = {};
    uint8_t row_bytes[MAX_BOARD_ROWS * 6];
    if (rows && !file->file_read(row_bytes, uint32_t(rows) * 6)) return refuse(file, "cut short");
    for (int32_t i = 0; i < rows; ++i) {
        const uint8_t* entry = row_bytes + size_t(i) * 6;
        ScoreBoardEntry& e = score_board.entries[i];
        e.row = int8_t(entry[0]);
        e.score_count = entry[5];
        has_scores[i] = get32(entry + 1) != 0;
        // The same numbering that create gives: four rows allow -1 to 2.
        if (e.row < -1 || e.row > rows - 2) return refuse(file, "score board row");
        if (e.score_count > CookContDesc::MAX_ROUNDS) return refuse(file, "score count");
    }
    for (int32_t i = 0; i < rows; ++i) {
        ScoreBoardEntry& e = score_board.entries[i];
        if (!has_scores[i]) {
            // Keeps the count in step with the null scores pointer.
            e.score_count = 0;
            continue;
        }
        // Room for at least one value, so a row saved with its flag set but no scores still gets
        // an array, and write sets the flag again.
        e.scores =
            static_cast<int32_t*>(mem_alloc_zero(sizeof(int32_t) * (e.score_count ? e.score_count : 1)));
        uint8_t values[CookContDesc::MAX_ROUNDS * 4 + 4];
        if (!file->file_read(values, uint32_t(e.score_count) * 4)) return refuse(file, "cut short");
        for (int32_t k = 0; k < e.score_count; ++k)
            e.scores[k] = get32(values + size_t(k) * 4);
    }
    if (!team.read_file(file)) return refuse(file, "team");
    // The list's size is known only after it has been read, so the limit is checked afterwards.
    if (team.count > CookContDesc::MAX_TEAM_SIZE) return refuse(file, "team size");
    if (!ingredients.read_file(file)) return refuse(file, "contest ingredients");
    if (ingredients.count > MAX_INGREDIENTS) return refuse(file, "contest ingredients");
    return true;
}
