/*
 * Plays planned games with the scripted player and judges the economy's targets from what they
 * leave. play_runs forks a child for each plan; the child plays the game in play_run, then writes
 * its printed table and its figures as tagged text into a pipe. The parent parses that text into
 * the plan's RunResult and prints the table. judge_targets works later on those results alone,
 * without a game. serialise and parse_into are two halves of one format and have to change
 * together, field for field.
 */
#include "SeasonRuns.h"

#include "core/Misc.h"
#include "game/Game.h"
#include "game/GameTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace season {

const char* where_name(Where where) {
    switch (where) {
    case Where::SANDBOX:
        return "sandbox";
    case Where::C1S1:
        return "c1s1";
    case Where::C1S2:
        return "c1s2";
    case Where::C2S1:
        return "c2s1";
    }
    return "?";
}

// Compares with where_name's own strings, so the two cannot drift apart; a new place has to join
// this list as well. On an unknown name `where` keeps its old value.
bool parse_where(const std::string& name, Where& where) {
    for (Where w : {Where::SANDBOX, Where::C1S1, Where::C1S2, Where::C2S1})
        if (name == where_name(w)) {
            where = w;
            return true;
        }
    return false;
}

namespace {
// A chapter's own length in months, with one to spare for its last month's end.
int32_t chapter_months() {
    // Reads the chapter now loaded, so it has to be called after that chapter has started. A
    // chapter of 12 months gives 13.
    return cur_game.game_months + 1;
}

// Plays months until the chapter's board shows, or `most` months.
void play_chapter(ScriptedPlayer& p, int32_t most) {
    for (int32_t m = 0; m < most && p.chapter_result() == 0; ++m)
        if (!p.play_month()) return;
}

// Keeps free text in one field of one line: a newline or '|' inside would shift everything
// parse_into reads after it. Empty text becomes "-", which parse_into turns back into an empty
// failure.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s)
        out += c == '\n' || c == '|' ? ' ' : c;
    return out.empty() ? "-" : out;
}

// The result's rows as lines the parent reads back (after its table).
std::string serialise(const RunResult& r) {
    // Numbers take the stream's default six significant digits: a profit of 1234567 travels as
    // 1.23457e+06 and is read back as 1234570.
    std::ostringstream o;
    o << "@@result|" << escape(r.failure) << '|' << r.result << '|' << r.months_left << '|' << r.traps << '\n';
    for (const MonthRow& m : r.rows) {
        o << "@@row|" << m.chapter << '|' << m.year << '|' << m.month << '|' << m.arrived << '|' << m.came_in << '|'
          << m.seated << '|' << m.served << '|' << m.paid << '|' << m.left_unpaid << '|' << m.dishes << '|'
          << m.chef_hours << '|' << m.wait_minutes << '|' << m.revenue << '|' << m.profit << '|' << m.cash << '|'
          << m.restaurants << '|' << m.seats << '|' << m.staff << '|' << m.chefs << '|' << m.food_rating << '|'
          << m.service_rating << '|' << m.environment_rating << '|' << m.firm_rating << '|' << m.open_rating << '|' << m.complaint_peak;
        for (int32_t k = 0; k < LEFT_REASONS; ++k)
            o << '|' << m.left_unserved[k];
        for (float line : m.lines)
            o << '|' << line;
        // The goals are a vector, so their number goes ahead of them; the two arrays before have
        // fixed sizes known to both ends.
        o << '|' << m.goals.size();
        for (const GoalFigure& g : m.goals)
            o << '|' << escape(g.name) << '|' << g.value << '|' << g.target << '|' << g.met;
        o << '\n';
    }
    return o.str();
}

// Splits at '|' and keeps empty fields so that positions hold: "a||b" gives "a", "" and "b". The
// last field has no separator after it, hence the push after the loop.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Sorts the child's text by line prefix: tagged lines become figures, the rest is the printed
// table, rebuilt with its newlines. If a child dies early, whatever lines arrived are still used.
void parse_into(const std::string& text, RunResult& r) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("@@result|", 0) == 0) {
            const auto f = fields(line);
            if (f.size() < 5) continue;
            r.failure = f[1] == "-" ? "" : f[1];
            r.result = std::atoi(f[2].c_str());
            r.months_left = std::atoi(f[3].c_str());
            r.traps = std::atoi(f[4].c_str());
        } else if (line.rfind("@@row|", 0) == 0) {
            const auto f = fields(line);
            size_t i = 1;
            // Hands out fields in the order serialise wrote them, starting after the tag. Past the
            // end it answers "0", so a truncated row is filled with zeros and a missing goal count
            // means no goals.
            const auto next = [&] { return i < f.size() ? f[i++] : std::string("0"); };
            MonthRow m;
            m.chapter = std::atoi(next().c_str());
            m.year = std::atoi(next().c_str());
            m.month = std::atoi(next().c_str());
            m.arrived = std::atoi(next().c_str());
            m.came_in = std::atoi(next().c_str());
            m.seated = std::atoi(next().c_str());
            m.served = std::atoi(next().c_str());
            m.paid = std::atoi(next().c_str());
            m.left_unpaid = std::atoi(next().c_str());
            m.dishes = std::atoi(next().c_str());
            m.chef_hours = std::strtof(next().c_str(), nullptr);
            m.wait_minutes = std::strtod(next().c_str(), nullptr);
            m.revenue = std::strtof(next().c_str(), nullptr);
            m.profit = std::strtof(next().c_str(), nullptr);
            m.cash = std::strtof(next().c_str(), nullptr);
            m.restaurants = std::atoi(next().c_str());
            m.seats = std::atoi(next().c_str());
            m.staff = std::atoi(next().c_str());
            m.chefs = std::atoi(next().c_str());
            m.food_rating = std::strtof(next().c_str(), nullptr);
            m.service_rating = std::strtof(next().c_str(), nullptr);
            m.environment_rating = std::strtof(next().c_str(), nullptr);
            m.firm_rating = std::strtof(next().c_str(), nullptr);
            m.open_rating = std::strtof(next().c_str(), nullptr);
            m.complaint_peak = std::strtof(next().c_str(), nullptr);
            for (int32_t& n : m.left_unserved)
                n = std::atoi(next().c_str());
            for (float& l : m.lines)
                l = std::strtof(next().c_str(), nullptr);
            const int32_t goals = std::atoi(next().c_str());
            for (int32_t g = 0; g < goals; ++g) {
                GoalFigure goal;
                goal.name = next();
                goal.value = std::strtof(next().c_str(), nullptr);
                goal.target = std::strtof(next().c_str(), nullptr);
                goal.met = next() == "1";
                m.goals.push_back(goal);
            }
            r.rows.push_back(m);
        } else {
            r.table += line + '\n';
        }
    }
}
} // namespace

RunResult play_run(const RunPlan& plan, const SeasonOptions& options) {
    RunResult r;
    r.plan = plan;
    // mkdtemp fills in the X's in place and returns the same buffer, so `pattern` has to be a
    // writable array that lives until remove_all uses `saves`.
    char pattern[] = "/tmp/mvseason-XXXXXX";
    const char* saves = mkdtemp(pattern);
    if (!saves) {
        r.failure = "cannot make a scratch save folder";
        return r;
    }
    const std::string error = start_program(options.data, saves, 800, 600);
    if (!error.empty()) {
        r.failure = error;
        return r;
    }
    misc.set_random_seed(int32_t(options.seed));
    ScriptedPlayer p(plan.where == Where::C1S2 ? Style::GOOD : plan.style);
    p.frame_ms = options.frame_ms;
    p.trace = options.trace;
    p.trace_units = options.trace_units;
    p.use_steady_clock();
    bool ok = true;
    switch (plan.where) {
    case Where::SANDBOX:
        ok = p.start_sandbox() && p.run_restaurant();
        for (int32_t m = 0; ok && m < plan.months; ++m)
            ok = p.play_month();
        break;
    case Where::C1S1:
    case Where::C2S1:
        ok = p.start_campaign(plan.where == Where::C2S1 ? 2 : 1) &&
             (plan.where == Where::C2S1 ? p.run_north_of_the_bay() : p.run_restaurant());
        // The plan's months cap the chapter: with 6 planned and a chapter of 12, min(6, 13) stops
        // after 6 months, and without a board by then the result stays 0.
        if (ok) play_chapter(p, std::min(plan.months, chapter_months()));
        break;
    case Where::C1S2:
        // The second chapter is reached as the player reaches it: the first won by the good
        // player; then the chapter is played in the run's own style.
        ok = p.start_campaign(1) && p.run_restaurant();
        if (ok) play_chapter(p, chapter_months());
        if (ok && p.chapter_result() != 1) ok = false, p.failure = "the first chapter was not won";
        ok = ok && p.next_chapter();
        if (ok) {
            // The switch has to come before run_two_tables, which sets up by style. The rows of
            // both chapters stay in the same tally.
            p.style = plan.style;
            ok = p.run_two_tables();
        }
        if (ok) play_chapter(p, std::min(plan.months, chapter_months()));
        break;
    }
    r.failure = p.failure;
    r.result = p.chapter_result();
    // Blocks of 30 days, rounded down: a win 75 days before the deadline gives 2, one 29 days
    // before gives 0.
    if (r.result == 1) r.months_left = (cur_game.deadline_day - game_time.day_no) / 30;
    r.traps = p.traps;
    r.rows = p.tally.rows;
    char title[160];
    std::snprintf(title, sizeof title, "== %s, %s player%s", where_name(plan.where), style_name(plan.style),
                  r.result == 1 ? ", won" : r.result == -1 ? ", lost" : "");
    char* buf = nullptr;
    size_t len = 0;
    // The stream allocates `buf` itself. Buffer and length are settled once fclose has run, so the
    // copy into the table waits for it, and the buffer is then freed by hand.
    std::FILE* mem = open_memstream(&buf, &len);
    p.print(mem, title, options.messages);
    if (r.result == 1) std::fprintf(mem, "   won with %d whole months before the deadline\n", r.months_left);
    if (r.traps) std::fprintf(mem, "   a screen trapped the input %d times (let out by taking the line down)\n", r.traps);
    if (!r.failure.empty()) std::fprintf(mem, "   the player could not go on: %s\n", r.failure.c_str());
    std::fclose(mem);
    r.table.assign(buf, len);
    std::free(buf);
    PlayHands::release_clock();
    stop_program();
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
    return r;
}

// Results are placed by plan index and collected oldest first. With two jobs and three plans, 0
// and 1 start together, and 2 starts once 0 has been collected, even if 1 ended sooner.
std::vector<RunResult> play_runs(const SeasonOptions& options) {
    std::vector<RunResult> results(options.runs.size());
    struct Child {
        pid_t pid;
        int fd;
        size_t index;
        std::string text;
    };
    std::vector<Child> running;
    size_t next = 0;
    const auto finish = [&](Child& c) {
        char buf[4096];
        ssize_t n;
        // Read to end of file before waiting: a child with more text than the pipe holds blocks in
        // write until it is drained, so waiting first could hang both processes.
        while ((n = read(c.fd, buf, sizeof buf)) > 0)
            c.text.append(buf, size_t(n));
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        RunResult& r = results[c.index];
        r.plan = options.runs[c.index];
        parse_into(c.text, r);
        // A child that reaches its end exits with 0 even when its player failed, so another status
        // means the process broke off. A failure the child reported itself is kept.
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && r.failure.empty())
            r.failure = WIFSIGNALED(status) ? "the run ended by signal " + std::to_string(WTERMSIG(status))
                                            : "the run ended with status " + std::to_string(WEXITSTATUS(status));
        std::fputs(r.table.c_str(), stdout);
        std::fflush(stdout);
    };
    while (next < options.runs.size() || !running.empty()) {
        // A `jobs` of 0 or less counts as 1; without that floor nothing would start and
        // running.front() below would read an empty vector.
        while (next < options.runs.size() && int32_t(running.size()) < std::max(options.jobs, 1)) {
            int fds[2];
            if (pipe(fds) != 0) return results;
            std::fflush(stdout);
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const RunResult r = play_run(options.runs[next], options);
                const std::string out = r.table + serialise(r);
                size_t at = 0;
                // A single write may take just part of the text, so the loop goes on from `at`. An
                // error ends it, and the parent works with what arrived.
                while (at < out.size()) {
                    const ssize_t w = write(fds[1], out.data() + at, out.size() - at);
                    if (w <= 0) break;
                    at += size_t(w);
                }
                close(fds[1]);
                // The program was released by the run: nothing of the parent's to tear down.
                _exit(0);
            }
            // The parent drops its write end at once: the read in `finish` meets end of file when
            // no write end is left open, and a child forked later would otherwise inherit this one
            // and hold it open.
            close(fds[1]);
            running.push_back({pid, fds[0], next, {}});
            ++next;
        }
        // The oldest first, so that the tables come out in the order asked.
        finish(running.front());
        running.erase(running.begin());
    }
    return results;
}

namespace {
const RunResult* find(const std::vector<RunResult>& results, Where where, Style style) {
    for (const RunResult& r : results)
        if (r.plan.where == where && r.plan.style == style) return &r;
    return nullptr;
}

std::string money(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

float total_profit(const RunResult& r) {
    float sum = 0;
    for (const MonthRow& m : r.rows)
        sum += m.profit;
    return sum;
}

// The months of the run's last chapter (a second chapter's run holds the first's too).
std::vector<MonthRow> last_chapter(const RunResult& r) {
    std::vector<MonthRow> out;
    const int32_t chapter = r.rows.empty() ? 0 : r.rows.back().chapter;
    for (const MonthRow& m : r.rows)
        if (m.chapter == chapter) out.push_back(m);
    return out;
}
} // namespace

// Ten labels: four for the sandbox, then good and passive for each of three chapters.
// judge_targets picks them by position, so an insertion here shifts the labels there.
std::vector<std::string> target_labels() {
    std::vector<std::string> out = {"sandbox good: profit in month 2", "sandbox good: margin in month 6",
                                    "sandbox passive: loses money", "sandbox careless: earns less than good"};
    for (Where w : {Where::C1S1, Where::C1S2, Where::C2S1}) {
        out.push_back(std::string(where_name(w)) + " good: won a month early");
        out.push_back(std::string(where_name(w)) + " passive: goals missed");
    }
    return out;
}

std::vector<TargetRow> judge_targets(const std::vector<RunResult>& results) {
    std::vector<TargetRow> rows;
    // `judge` is called when the run exists and reported no failure, which is why the lambdas
    // below use their pointer unchecked. Otherwise target and figure stay empty and `why` gives
    // the reason.
    const auto add = [&](const std::string& label, const RunResult* r, const std::function<void(TargetRow&)>& judge) {
        TargetRow t;
        t.label = label;
        if (!r) {
            t.why = "not run";
        } else if (!r->failure.empty()) {
            t.why = r->failure;
        } else {
            judge(t);
        }
        rows.push_back(t);
    };
    const auto labels = target_labels();
    const RunResult* good = find(results, Where::SANDBOX, Style::GOOD);
    add(labels[0], good, [&](TargetRow& t) {
        t.target = "> 0";
        if (good->rows.size() < 2) return void(t.why = "fewer than 2 months played");
        t.figure = money(good->rows[1].profit);
        t.met = good->rows[1].profit > 0;
    });
    add(labels[1], good, [&](TargetRow& t) {
        t.target = ">= 15%";
        if (good->rows.size() < 6) return void(t.why = "fewer than 6 months played");
        const MonthRow& m = good->rows[5];
        // A month without revenue gets a margin of -1, shown as -100.0%, which avoids a division
        // by zero and misses the target. The test uses the unrounded value: 14.96% prints as 15.0%
        // and still misses.
        const float margin = m.revenue > 0 ? m.profit / m.revenue : -1;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", margin * 100);
        t.figure = buf;
        t.met = margin >= 0.15f;
    });
    const RunResult* passive = find(results, Where::SANDBOX, Style::PASSIVE);
    add(labels[2], passive, [&](TargetRow& t) {
        t.target = "< 0";
        t.figure = money(total_profit(*passive));
        t.met = !passive->rows.empty() && total_profit(*passive) < 0;
    });
    const RunResult* careless = find(results, Where::SANDBOX, Style::CARELESS);
    add(labels[3], careless, [&](TargetRow& t) {
        // `add` has checked the careless run, not the good one it is measured against, hence this
        // second test.
        if (!good || !good->failure.empty()) return void(t.why = "no good player's run to compare");
        t.target = "< " + money(total_profit(*good));
        t.figure = money(total_profit(*careless));
        // A run without rows totals 0, which would pass as less than a profitable good run; the
        // first test prevents that. Totals are compared, so both plans need the same number of
        // months.
        t.met = !careless->rows.empty() && total_profit(*careless) < total_profit(*good);
    });
    size_t k = 4;
    for (Where w : {Where::C1S1, Where::C1S2, Where::C2S1}) {
        const RunResult* g = find(results, w, Style::GOOD);
        add(labels[k++], g, [&](TargetRow& t) {
            t.target = "won, >= 1 month left";
            t.figure = g->result == 1 ? "won, " + std::to_string(g->months_left) + " left"
                                      : g->result == -1 ? "lost" : "not ended";
            t.met = g->result == 1 && g->months_left >= 1;
        });
        const RunResult* p = find(results, w, Style::PASSIVE);
        add(labels[k++], p, [&](TargetRow& t) {
            t.target = "not won";
            const auto months = last_chapter(*p);
            t.figure = p->result == 1 ? "won" : p->result == -1 ? "lost" : std::to_string(months.size()) + " months, open";
            // A lost chapter and one still open both meet this target; a win is what misses it.
            t.met = p->result != 1;
        });
    }
    return rows;
}

} // namespace season
