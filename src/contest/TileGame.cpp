// The tile game's board: cells, runs, clearing, falling, filling and the move search.
#include "contest/TileGame.h"

#include "audio/SoundMan.h"
#include "contest/TileGameIn.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "item/PerformanceStage.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- TileCell

bool TileCell::set_layers(int32_t n) {
    // A number outside 0..3 leaves the cell untouched. Zero is accepted and still turns the cell
    // into one that holds tiles.
    if (n < 0 || n > 3) return false;
    layers = n;
    holds_tiles = shown = 1;
    return true;
}

bool TileCell::set_type(int32_t t) {
    if (t != 0 && !tile_game.is_valid_type(t)) return false;
    type = t;
    return true;
}

// Frozen tiles count as matchable, since ice only blocks moving and falling. Optional tiles never
// do, so they break a run.
bool TileCell::is_matchable() const {
    return holds_tiles && !is_empty() && !optional && tile_game.is_valid_type(type);
}

// Takes away the tile only. The place itself keeps its base rectangle, gap flag and column end
// marks, so it can be filled again.
void TileCell::clear_tile() {
    if (!holds_tiles) return;
    type = layers = 0;
    optional = 0;
    current = base;
    target.set_none();
}

void TileCell::reset() {
    column = row = -1;
    type = layers = 0;
    holds_tiles = shown = column_top = column_bottom = optional = gap = 0;
    base.set_none();
    current.set_none();
    target.set_none();
    swapping = falling = popup_active = 0;
    points = popup_age = 0;
}

// Sets only what the character calls for and leaves the other fields alone, so the cell must be
// freshly reset; an earlier gap or optional flag would stay. The type stays unset until
// fill_board() picks one.
void TileCell::init(int32_t row_no, int32_t column_no, char c) {
    row = row_no;
    column = column_no;
    switch (c) {
    case 'x':
    case 'X':
        holds_tiles = shown = 0;
        break;
    case '#':
        holds_tiles = shown = gap = 1;
        break;
    case 'o':
    case 'O':
        set_layers(1);
        optional = 1;
        break;
    case '-':
        shown = 1;
        holds_tiles = 0;
        break;
    default:
        // 0 to 3 are layer counts, 4 to 9 give one plain layer, and any other character gives an
        // empty cell that can take a tile.
        if (c >= '0' && c <= '3')
            set_layers(c - '0');
        else if (c >= '4' && c <= '9')
            set_layers(1);
        else
            set_layers(0);
        break;
    }
}

void TileCell::step_towards_target(int32_t speed) {
    if (is_at_rest()) return;
    const float frame_s = float(sys.elapsed_ms) / 1000.0f;
    // The speed is in pixels per 1/30 second, scaled by the frame's length: speed 8 in a 20 ms
    // frame gives 8 * 30 * 0.02 = 4.8, cut to 4. At least one pixel is moved, or very short frames
    // would stall the tile.
    const int32_t s = std::max(1, int32_t(float(speed) * 30.0f * frame_s));
    // Clamping at the target lets the edges land on it exactly, which the equality test in
    // animate_fall() relies on.
    auto step = [s](int32_t& v, int32_t to) { v = v < to ? std::min(v + s, to) : std::max(v - s, to); };
    step(current.x1, target.x1);
    step(current.y1, target.y1);
    step(current.x2, target.x2);
    step(current.y2, target.y2);
}

// Only the tile's own data changes places. Rectangles, gap flag and column marks belong to the
// position and stay where they are.
void TileCell::exchange_tile(TileCell& other) {
    std::swap(layers, other.layers);
    std::swap(type, other.type);
    std::swap(optional, other.optional);
}

// ---- TileMatch

bool TileMatch::add_cell(int32_t r, int32_t c) {
    const TileCell* cell = tile_game.get_cell(r, c);
    // The cell is compared with the match's type, so set_type() has to come first. Refusing a
    // duplicate matters too, because scan_line() offers the same cells again as a run grows.
    if (!cell || !cell->holds_tiles || !cell->shown || cell->gap || cell->type != type || count >= MAX_CELLS)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (cells[i].row == r && cells[i].column == c) return false;
    cells[count++] = {r, c};
    return true;
}

bool TileMatch::set_type(int32_t t) {
    if (!tile_game.is_valid_type(t)) return false;
    type = t;
    return true;
}

// ---- TileGame: board

TileCell* TileGame::get_cell(int32_t row, int32_t column) {
    // With no level loaded rows and columns are -1, so every position gives null.
    if (row < 0 || column < 0 || row >= rows || column >= columns) return nullptr;
    return &cells[row][column];
}

const TileCell* TileGame::get_cell(int32_t row, int32_t column) const {
    if (row < 0 || column < 0 || row >= rows || column >= columns) return nullptr;
    return &cells[row][column];
}

int32_t TileGame::random_tile_type() {
    if (tile_types.empty()) return 0;
    return tile_types[size_t(misc.random_range(0, int32_t(tile_types.size()) - 1))];
}

// Gives each optional type out once per level. The type is noted as spawned at once, so the caller
// has to place what it gets. After 50 draws without a new one the answer is 0.
int32_t TileGame::pick_optional_type() {
    if (optional_types.empty()) return 0;
    for (int32_t i = 0; i < 50; ++i) {
        const int32_t t = optional_types[size_t(misc.random_range(0, int32_t(optional_types.size()) - 1))];
        if (std::find(spawned_optional.begin(), spawned_optional.end(), t) == spawned_optional.end()) {
            spawned_optional.push_back(t);
            return t;
        }
    }
    return 0;
}

// A type that makes no run of three with the two cells to the left or the two below; 0 when
// 100 draws find none.
int32_t TileGame::fill_type_for(int32_t row, int32_t column) {
    // Gives the type shared by two matchable cells, or -1, which equals no drawn type. Looking
    // left and down is enough because the callers fill from the bottom row up and left to right,
    // so the cells to the right and above are drawn later and check back themselves.
    auto pair_type = [this](int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
        const TileCell* a = get_cell(r1, c1);
        const TileCell* b = get_cell(r2, c2);
        return a && b && a->is_matchable() && b->is_matchable() && a->type == b->type ? a->type : -1;
    };
    const int32_t left = pair_type(row, column - 1, row, column - 2);
    const int32_t below = pair_type(row - 1, column, row - 2, column);
    for (int32_t i = 0; i < 100; ++i) {
        const int32_t t = random_tile_type();
        if (t != left && t != below) return t;
    }
    return 0;
}

void TileGame::fill_board() {
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            TileCell& cell = cells[r][c];
            if (!cell.holds_tiles || cell.gap) {
                cell.type = 0;
                continue;
            }
            if (cell.optional) {
                // Once as many optionals have spawned as the level lists, the 50 draws are
                // skipped.
                const int32_t t = (int32_t)spawned_optional.size() < (int32_t)optional_types.size()
                                      ? pick_optional_type()
                                      : 0;
                if (t) {
                    cell.type = t;
                    continue;
                }
                // No optional type was left for this place, so it goes on as an ordinary tile.
                cell.optional = 0;
            }
            cell.type = fill_type_for(r, c);
            // Without a tile the cell is empty, whatever its map letter said; "0" starts plain.
            if (!cell.type)
                cell.layers = 0;
            else if (cell.layers == 0)
                cell.layers = 1;
        }
}

// Draws new types for the tiles in place, while ice layers and optional tiles stay as they are. It
// does not check that the new board offers a move.
void TileGame::reshuffle() {
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            TileCell& cell = cells[r][c];
            if (!cell.holds_tiles || cell.gap)
                cell.type = 0;
            else if (!cell.optional && !cell.is_empty())
                cell.type = fill_type_for(r, c);
        }
}

// Finds runs of three or more equal matchable tiles and returns how many. With `store` the runs
// are appended to `matches`; without it the board and the list stay unchanged, as find_move()
// needs.
int32_t TileGame::scan_line(bool along_row, int32_t fixed, int32_t first, int32_t last, bool store) {
    // Positions run from `first` to `last` in scan order: columns left to right, rows top down.
    auto cell_at = [&](int32_t i) { return along_row ? get_cell(fixed, i) : get_cell(i, fixed); };
    const int32_t dir = along_row ? 1 : -1;
    // Callers may pass ends beyond the board, which are cut back here. A range of fewer than two
    // cells ends the scan at once.
    if (along_row) {
        last = std::min(last, columns - 1);
        first = std::max(first, 0);
        if (first >= last) return 0;
    } else {
        first = std::min(first, rows - 1);
        last = std::max(last, 0);
        if (first <= last) return 0;
    }
    auto in_range = [&](int32_t i) { return along_row ? i <= last : i >= last; };
    int32_t found = 0;
    TileMatch match;
    int32_t pos = first;
    while (in_range(pos)) {
        const TileCell* s = cell_at(pos);
        if (!s || !s->is_matchable()) {
            pos += dir;
            continue;
        }
        int32_t n = 1;
        int32_t j = pos + dir;
        for (; in_range(j); j += dir) {
            const TileCell* c = cell_at(j);
            if (!c || !c->is_matchable() || c->type != s->type) break;
            // From the third tile on the whole run is offered again and add_cell() drops the known
            // cells. For 5 5 5 5 2 the third tile adds three cells, the fourth adds one more, and
            // the 2 ends the run.
            if (++n >= 3) {
                match.set_type(s->type);
                for (int32_t k = pos; k != j + dir; k += dir)
                    along_row ? match.add_cell(fixed, k) : match.add_cell(k, fixed);
            }
        }
        if (match.count > 0) {
            ++found;
            if (store) matches.push_back(match);
            match.clear();
            // Goes on behind the run, so its tail is not found again as a shorter run.
            pos = j;
        } else {
            pos += dir;
        }
    }
    return found;
}

int32_t TileGame::scan_row(int32_t row, int32_t first, int32_t last, bool store) {
    return scan_line(true, row, first, last, store);
}

// Both ends are included and `top` is the larger row number, since row 0 is at the bottom.
int32_t TileGame::scan_column(int32_t column, int32_t top, int32_t bottom, bool store) {
    return scan_line(false, column, top, bottom, store);
}

// Runs are added to whatever `matches` already holds; clear_matches() empties it. A tile where a
// row run and a column run cross is stored in both.
void TileGame::scan_board() {
    for (int32_t r = 0; r < rows; ++r)
        scan_row(r, 0, columns - 1, true);
    for (int32_t c = 0; c < columns; ++c)
        scan_column(c, rows - 1, 0, true);
    collect_optionals();
}

void TileGame::cell_effect(const char* particle, const TileCell& c, int32_t duration) {
    performance_stage.add_effect("", particle, c.base.centre_x(), c.base.centre_y(), 0, duration, -1, -1, 0, false,
                                 nullptr, nullptr, 0, 0);
}

void TileGame::picture_name(int32_t type, const char* suffix, char* out, size_t size) {
    if (type >= 1 && type <= ingred_res.get_count())
        std::snprintf(out, size, "%.5s_%s", ingred_res.get_ingredient(type)->code, suffix);
    else if (size)
        out[0] = 0;
}

namespace {
// The flying copy of a tile: its still picture from the ingredient previews.
void tile_game_fly(int32_t type, const TileCell& c, int32_t to_x, int32_t to_y, const char* particle) {
    // Five letters, the underscore, the suffix and the closing zero take 8 of the 16 bytes.
    char picture[16] = {};
    TileGame::picture_name(type, "0", picture, sizeof picture);
    performance_stage.add_effect("", particle, c.base.centre_x(), c.base.centre_y(), 0, 0, to_x, to_y, 0, false,
                                 picture, performance_stage.held_texture, 33, 33);
}

// The combo count is taken before the current run is added, so the first run plays at 0. A combo
// of 5 gives TG_MATCH3.
const char* tile_game_combo_sound(int32_t combo) {
    if (combo >= 8) return "TG_MATCH5";
    if (combo >= 6) return "TG_MATCH4";
    if (combo >= 4) return "TG_MATCH3";
    if (combo >= 2) return "TG_MATCH2";
    return "TG_MATCH1";
}
} // namespace

// An optional tile is collected when it rests in the lowest tile cell of its column. The list of
// those cells comes from find_column_ends(), which must have run for this map.
void TileGame::collect_optionals() {
    for (const TileMatch::Pos& p : column_bottoms) {
        TileCell* c = get_cell(p.row, p.column);
        if (!c || !c->optional || !c->type) continue;
        collected_optional.push_back(c->type);
        sound_man.try_play_sound("TG_OPT", 0, 0, 0);
        int32_t x = 0, y = 0;
        // The tile is already in the list, so size - 1 is its slot, counted from 0.
        tile_game_panel.get_optional_slot_pos(int32_t(collected_optional.size()) - 1, x, y);
        // The flying copy needs the type, so it starts before clear_tile() wipes it.
        tile_game_fly(c->type, *c, x, y, "flying.txt");
        c->clear_tile();
        c->points = tuning.opt_b;
        c->popup_age = 50;
        c->popup_active = 1;
        score += tuning.opt_b;
    }
}

void TileGame::clear_matches() {
    for (const TileMatch& m : matches) {
        int64_t sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
        int32_t summed = 0;
        for (int32_t i = 0; i < m.count; ++i) {
            TileCell* c = get_cell(m.cells[i].row, m.cells[i].column);
            if (c) {
                // Kept now because clear_tile() sets the type to 0. A tile crossed by two runs is
                // met twice; the second time it has type 0 and no longer counts as collected.
                const int32_t type = c->type;
                const int32_t g = get_goal(type);
                if (c->layers >= 2) {
                    sound_man.try_play_sound("TG_FROZEN", 0, 0, 0);
                    cell_effect("icebroken.txt", *c, 1000);
                }
                // A run takes one layer off each of its tiles. From 3 or 2 layers the tile stays
                // with its type; from 1 it reaches 0 and is collected and cleared.
                if (c->layers > 0) c->set_layers(c->layers - 1);
                if (c->layers < 1) {
                    if (is_valid_type(type)) ++collected[size_t(type - 1)];
                    cell_effect(combo < 1 ? "tiles cancel.txt" : "cancel continuously.txt", *c, 1000);
                    if (g > 0) {
                        // Goal slots follow the goal types in type order.
                        int32_t slot = 0;
                        // Counts the goal types below this one. With goals for types 2, 5 and 9,
                        // type 5 flies to slot 1.
                        for (int32_t t = 1; t < type; ++t)
                            if (get_goal(t) > 0) ++slot;
                        int32_t x = 0, y = 0;
                        tile_game_panel.get_goal_slot_pos(slot, x, y);
                        tile_game_fly(type, *c, x, y, "");
                    }
                    c->clear_tile();
                }
                sx1 += c->base.x1, sy1 += c->base.y1, sx2 += c->base.x2, sy2 += c->base.y2;
                ++summed;
                ++tiles_cleared;
                if (g > 0) ++goal_tiles_cleared;
                // Points are for each tile, also for one that only lost ice. With match3 10,
                // match4_b 5 and basic_b 2, a goal tile in a run of four scores 17.
                const int32_t points =
                    tuning.match3 + (m.count > 3 ? tuning.match4_b : 0) + (g > 0 ? tuning.basic_b : 0);
                c->points = points;
                c->popup_age = 50;
                c->popup_active = 1;
                score += points;
            }
            sound_man.try_play_sound(tile_game_combo_sound(combo), 0, 0, 0);
        }
        if (m.count > 2) charge_tool(m.type, m.count);
        // The combo grows with each run, so two runs cleared together already raise it by two.
        ++combo;
        // The combo display is placed at the average rectangle of the run's cells; `summed` above
        // 0 keeps the division valid.
        if (combo >= tuning.min_combo && summed > 0)
            tile_game_panel.show_combo(int32_t(sx1 / summed), int32_t(sy1 / summed), int32_t(sx2 / summed),
                                       int32_t(sy2 / summed), combo);
    }
    matches.clear();
}

// Empty, frozen and bottom row cells cannot fall. Above an ordinary cell it is enough that this
// cell is empty; above a gap there must be room further down, or the tile would stop inside the
// gap.
bool TileGame::can_fall(int32_t row, int32_t column) const {
    const TileCell* q = get_cell(row, column);
    if (!q || !q->holds_tiles || q->is_empty() || !(q->is_matchable() || q->optional) || q->is_frozen() ||
        row == 0)
        return false;
    const TileCell* below = get_cell(row - 1, column);
    if (!below) return false;
    if (!below->gap) return below->is_empty();
    // One empty place is needed for this tile and one more for each tile already inside a gap
    // below. With one such tile and a single empty cell, need is 2 and empties 1, so the tile
    // waits. A frozen tile or a cell without tiles ends the search.
    int32_t empties = 0, need = 1;
    for (int32_t r = row - 1; r >= 0; --r) {
        const TileCell* c = get_cell(r, column);
        if (c->gap) {
            if (!c->is_empty()) ++need;
            continue;
        }
        if (c->is_empty()) ++empties;
        if (!c->holds_tiles || c->is_frozen()) break;
    }
    return empties >= need;
}

// Only the picture starts to move. The tile's data stays in the upper cell until finish_fall(), so
// the lower cell still counts as empty.
void TileGame::start_fall(TileCell& upper, TileCell& lower) {
    upper.falling = 1;
    upper.target = lower.base;
}

// One pass over the empty cells: it starts the tiles directly above them falling and puts new
// tiles into empty column tops. Tiles move one row per fall, so long drops take repeated passes.
int32_t TileGame::drop_pass() {
    bool fallers = false, activity = false;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            TileCell& cell = cells[r][c];
            if (!cell.is_empty()) continue;
            bool tile_above = false;
            // Searches past empty cells and unused gaps for a tile that can still come down. A
            // cell that holds no tiles blocks the way.
            for (int32_t rr = r + 1; rr < rows; ++rr) {
                const TileCell& q = cells[rr][c];
                if (!q.holds_tiles) break;
                if (!q.is_empty()) {
                    tile_above = true;
                    break;
                }
            }
            if (tile_above) {
                // Row r + 1 exists here because the search above found a tile. If that cell is
                // empty itself, this one waits for a later pass.
                TileCell& q = cells[r + 1][c];
                if (can_fall(r + 1, c)) {
                    start_fall(q, cell);
                    fallers = true;
                } else if (!q.is_empty() && !q.is_frozen() && !cell.gap) {
                    activity = true;
                }
            } else if (cell.column_top) {
                int32_t opt = 0;
                // When every optional type has spawned, the pick gives 0 and an ordinary tile
                // enters instead.
                if (misc.random_range(1, 100) <= tuning.op_perc) opt = pick_optional_type();
                if (opt) {
                    cell.set_layers(1);
                    cell.type = opt;
                    cell.optional = 1;
                } else {
                    const int32_t t = random_tile_type();
                    const int32_t roll = misc.random_range(1, 100);
                    int32_t layers = 1;
                    // The percentages are added up: with 80, 15 and 5, rolls to 80 give a plain
                    // tile, 81 to 95 two layers and 96 to 100 three. A roll beyond their sum stays
                    // plain.
                    if (roll <= tuning.perc1)
                        layers = 1;
                    else if (roll <= tuning.perc1 + tuning.perc2)
                        layers = 2;
                    else if (roll <= tuning.perc1 + tuning.perc2 + tuning.perc3)
                        layers = 3;
                    if (t) {
                        cell.set_layers(layers);
                        cell.type = t;
                    }
                }
                activity = true;
            }
        }
    // Falling tiles take precedence over other activity, as they have to be animated first.
    return fallers ? FALLERS : activity ? ACTIVITY : QUIET;
}

void TileGame::finish_fall(int32_t row, int32_t column) {
    TileCell& upper = cells[row][column];
    upper.falling = 0;
    TileCell* lower = get_cell(row - 1, column);
    // The tile's data moves down only if the place is still empty. Otherwise the tile stays in its
    // cell and its picture goes back to the base rectangle.
    if (lower && lower->is_empty()) {
        lower->layers = upper.layers;
        lower->type = upper.type;
        lower->optional = upper.optional;
        upper.clear_tile();
    }
    upper.current = upper.base;
    upper.target.set_none();
}

void TileGame::animate_fall() {
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            TileCell& cell = cells[r][c];
            if (!cell.holds_tiles || !cell.falling) continue;
            cell.step_towards_target(tuning.drop_sp);
            if (cell.current == cell.target) finish_fall(r, c);
        }
}

// Tries each swap of neighbours and keeps the first that makes a run as the hint, searching from
// the top row down. The board is restored before every return.
bool TileGame::find_move() {
    // One copy of the grid, restored after every try.
    TileCell saved[MAX_SIDE][MAX_SIDE];
    std::memcpy(saved, cells, sizeof cells);
    // With no move found these stay -1 and get_hint_cell() gives null.
    hint_row[0] = hint_row[1] = hint_column[0] = hint_column[1] = -1;
    // Frozen tiles cannot be swapped, yet they may complete a run made by the swap.
    auto movable = [](const TileCell* c) { return c && c->is_matchable() && c->layers < 2; };
    for (int32_t r = rows - 1; r >= 0; --r)
        for (int32_t c = 0; c < columns; ++c) {
            TileCell* p = get_cell(r, c);
            if (!movable(p)) continue;
            // Only the right and lower neighbours are tried, because the left and upper pairs are
            // the same swaps seen from the other cell.
            TileCell* right = get_cell(r, c + 1);
            if (movable(right)) {
                p->exchange_tile(*right);
                // A new run must contain a swapped cell, so two cells to each side suffice. For c
                // = 4 the row is scanned from 2 to 7, then columns 4 and 5 two rows up and down.
                const bool run = scan_row(r, c - 2, c + 3, false) || scan_column(c, r + 2, r - 2, false) ||
                                 scan_column(c + 1, r + 2, r - 2, false);
                std::memcpy(cells, saved, sizeof cells);
                if (run) {
                    hint_row[0] = hint_row[1] = r;
                    hint_column[0] = c, hint_column[1] = c + 1;
                    return true;
                }
            }
            TileCell* below = get_cell(r - 1, c);
            if (movable(below)) {
                p->exchange_tile(*below);
                // For a vertical swap both rows are checked, and the column from two above the
                // upper cell to two below the lower one.
                const bool run = scan_row(r, c - 2, c + 2, false) || scan_row(r - 1, c - 2, c + 2, false) ||
                                 scan_column(c, r + 2, r - 3, false);
                std::memcpy(cells, saved, sizeof cells);
                if (run) {
                    hint_row[0] = r, hint_row[1] = r - 1;
                    hint_column[0] = hint_column[1] = c;
                    return true;
                }
            }
        }
    return false;
}

// Marks where new tiles enter and where optionals are collected. It depends on holds_tiles, so the
// map cells must be set up first. With rows 1 to 7 holding tiles, 7 is the top and 1 the bottom.
void TileGame::find_column_ends() {
    column_bottoms.clear();
    for (int32_t c = 0; c < columns; ++c) {
        int32_t top = -1, bottom = -1;
        for (int32_t r = 0; r < rows; ++r) {
            cells[r][c].column_top = cells[r][c].column_bottom = 0;
            if (!cells[r][c].holds_tiles) continue;
            if (bottom < 0) bottom = r;
            top = r;
        }
        // A column without any tile cell has no ends, and -1 must not be used as an index.
        if (bottom < 0) continue;
        cells[top][c].column_top = 1;
        cells[bottom][c].column_bottom = 1;
        column_bottoms.push_back({bottom, c});
    }
}

// Types count from 1 and the array from 0. An unknown type or an array already freed gives 0.
int32_t TileGame::get_goal(int32_t type) const {
    return is_valid_type(type) && size_t(type) <= goals.size() ? goals[size_t(type - 1)] : 0;
}

int32_t TileGame::get_collected(int32_t type) const {
    return is_valid_type(type) && size_t(type) <= collected.size() ? collected[size_t(type - 1)] : 0;
}

TileCell* TileGame::get_hint_cell(int32_t which) {
    if (which < 0 || which > 1) return nullptr;
    return get_cell(hint_row[which], hint_column[which]);
}

// Here k counts from 1, while the panel's slots count from 0.
int32_t TileGame::get_optional_collected(int32_t k) const {
    return k >= 1 && size_t(k) <= collected_optional.size() ? collected_optional[size_t(k - 1)] : 0;
}

// Searches column by column from the left, each from the top down, and gives null when no optional
// tile is on the board.
TileCell* TileGame::find_optional_tile() {
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = rows - 1; r >= 0; --r)
            if (cells[r][c].optional && cells[r][c].type) return &cells[r][c];
    return nullptr;
}

// ---- life

void TileGame::reset_cells_and_lists(bool fresh) {
    // Negative sizes make get_cell() refuse every position until a level sets them.
    rows = columns = -1;
    level_number = 1;
    for (auto& row : cells)
        for (TileCell& c : row)
            c.reset();
    tile_types.clear();
    optional_types.clear();
    matches.clear();
    collected_optional.clear();
    spawned_optional.clear();
    column_bottoms.clear();
    goals.clear();
    collected.clear();
    type_count = 0;
    // The ingredient table is read only here, so the count must be known before a fresh reset. The
    // destructor takes the other path and does not touch the table.
    if (fresh) {
        type_count = ingred_res.get_count();
        goals.assign(size_t(type_count), 0);
        collected.assign(size_t(type_count), 0);
    }
}

// Returns the game to the idle state without a level. The tuning values are kept.
void TileGame::reset(bool fresh) {
    reset_cells_and_lists(fresh);
    goal_type_count = 0;
    time_limited = 0;
    time_limit = time_left = pending_bonus = 0;
    level_valid = 0;
    state = IDLE;
    clear_swap();
    start_time = 0;
    started = time_up = goals_met = 0;
    for (int32_t i = 0; i < TOOLS; ++i) {
        tool_charge[i] = 0;
        // The five tools start with equal weights that add up to 1.
        tool_weight[i] = 0.2f;
    }
    quiet_passes = 0;
    paused = 0;
    elapsed_at_pause = 0;
    combo = 0;
    hint_row[0] = hint_row[1] = hint_column[0] = hint_column[1] = -1;
    score = shown_score = tiles_cleared = goal_tiles_cleared = 0;
    has_frozen = 0;
    frozen_column = frozen_row = -1;
    tutorial = 0;
    bound_x1 = bound_y1 = bound_x2 = bound_y2 = 0;
    wiggle_frame = 5;
    // Error details of the previous level must not carry over to the next one.
    level_source.clear();
    unknown_code.clear();
    map_ragged = 0;
}
