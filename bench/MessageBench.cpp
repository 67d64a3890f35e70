// Speed of the message queue: one world tick of the city view with a day's expiry and an
// hour's raise pending, over 200 player firms holding 50 messages each, under 200 us. Every
// firm's opinions call for the opinion message, which it already holds, so the raise pass
// formats it and searches the firm's list for the duplicate each time.
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/Mem.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/MessageArray.h"
#include "game/MessageQueue.h"
#include "game/MessageRes.h"
#include "interior/OccupierArray.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int FIRMS = 200;
constexpr int MESSAGES = 50;
constexpr int OPINION_TYPE = 5;

void set_up_types() {
    message_res.deinit();
    message_res.rec_count = OPINION_TYPE;
    message_res.rec_array = static_cast<MessageInfo*>(mem_alloc_zero(OPINION_TYPE * sizeof(MessageInfo)));
    for (int t = 1; t <= OPINION_TYPE; ++t) {
        MessageInfo& m = message_res.rec_array[t - 1];
        m.type = int16_t(t);
        m.scope = MessageRes::SCOPE_FIRM;
        m.raise_kind = MessageRes::KIND_SKIP;
        m.lifetime_kind = 2; // a month: examined on the day tick, kept
        m.text_template = "Staff member %1d of %2s asks for a word.";
    }
    MessageInfo& opinion = message_res.rec_array[OPINION_TYPE - 1];
    opinion.raise_kind = 1; // every hour
    opinion.lifetime_kind = MessageRes::KIND_SKIP;
    opinion.flags = MessageInfo::FLAG_NO_DUPLICATES;
    opinion.value1 = 1;
    opinion.text_template = "The guests of %1s have a lot to say: read their opinions.";
}
} // namespace

static void MessageQueueWorldTick(benchmark::State& state) {
    set_up_types();
    std::vector<std::unique_ptr<Firm>> firms;
    City city;
    for (int s = 1; s <= FIRMS; ++s) {
        auto f = std::make_unique<Firm>();
        std::snprintf(f->name, sizeof f->name, "Restaurant %d", s);
        for (int o = 1; o <= 4; ++o)
            f->add_opinion(o);
        f->city_recno = 1;
        f->occupier_type = OCCUPIER_FIRM;
        occupier_array.append(f.get());
        firm_array.add(f->recno);
        id_list_add(city.firm_ids, f->recno);
        message_res.add_firm_message(OPINION_TYPE, s, f->get_name());
        for (int m = 2; m <= MESSAGES; ++m)
            message_res.add_firm_message(1 + m % 4, s, m, f->get_name());
        firms.push_back(std::move(f));
    }
    City* listed = &city;
    city_array.cities.add(&listed);

    for (auto _ : state) {
        message_queue.set_expire_tick(1);
        message_queue.set_raise_tick(1);
        message_queue.process();
    }
    if (message_array.count != FIRMS * MESSAGES) state.SkipWithError("the tick changed the messages");

    message_array.clear();
    message_res.deinit();
    firm_array.deinit();
    occupier_array.slots.clear(); // the benchmark owns the firms
    city_array.cities.clear(1);
}
BENCHMARK(MessageQueueWorldTick)->Unit(benchmark::kMicrosecond);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    bench_budget_row("a world tick of the message queue", "MessageQueueWorldTick", 0.0002);
    return 0;
}();
