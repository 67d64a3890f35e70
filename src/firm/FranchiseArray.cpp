#include "firm/FranchiseArray.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodRecordIo.h"
#include "interior/OccupierArray.h"

#include <cstdio>
#include <memory>

namespace {
// A player company counts its chains.
void count_chain(int32_t group_recno, int32_t change) {
    if (Group* group = group_array.get(group_recno); group && group->as_player_group())
        group->chain_count_history[Group::NOW] = int16_t(group->chain_count_history[Group::NOW] + change);
}

constexpr int32_t MAX_CHAINS = 10000;
} // namespace

int32_t FranchiseArray::add() {
    Franchise* f = new Franchise;
    for (size_t i = 0; i < franchises.size(); ++i)
        if (!franchises[i]) {
            franchises[i] = f;
            f->recno = int16_t(i + 1);
            return f->recno;
        }
    franchises.push_back(f);
    f->recno = int16_t(size());
    return f->recno;
}

int32_t FranchiseArray::add(int32_t occupier_id, int32_t group) {
    Firm* firm = firm_of(occupier_array.get(occupier_id));
    if (!firm || firm->group_recno != group) return 0;
    firm->leave_franchise();
    const int32_t chain = add();
    get(chain)->group_recno = int16_t(group);
    count_chain(group, 1);
    get(chain)->found(occupier_id);
    return chain;
}

void FranchiseArray::del(int32_t n) {
    Franchise* f = get(n);
    if (!f) return;
    count_chain(f->group_recno, -1);
    delete f;
    franchises[size_t(n - 1)] = nullptr;
}

void FranchiseArray::clear() {
    for (int32_t n = size(); n >= 1; --n)
        delete franchises[size_t(n - 1)];
    franchises.clear();
}

void FranchiseArray::new_day(int32_t days) {
    for (int32_t n = size(); n >= 1; --n)
        if (Franchise* f = get(n)) f->new_day(days);
}

void FranchiseArray::new_month() {
    for (int32_t n = size(); n >= 1; --n)
        if (Franchise* f = get(n)) f->new_month();
}

void FranchiseArray::new_year() {
    for (int32_t n = size(); n >= 1; --n)
        if (Franchise* f = get(n)) f->new_year();
}

void FranchiseArray::set_name(int32_t franchise, const char* name) {
    if (Franchise* f = get(franchise)) std::snprintf(f->name, sizeof f->name, "%s", name ? name : "");
}

int32_t FranchiseArray::write(File* file) const {
    RecordOut head;
    head.put(int32_t(size()));
    if (!write_record(file, head)) return 0;
    for (const Franchise* f : franchises) {
        RecordOut r;
        if (f) f->write(r);
        if (!write_record(file, r)) return 0;
    }
    return 1;
}

bool FranchiseArray::read(File* file) {
    const char* what = "the restaurant chains";
    std::vector<uint8_t> bytes;
    if (!read_record(file, bytes)) return refuse_food_record(file, what, "the chain count is cut short");
    RecordIn head(bytes.data(), bytes.size());
    const int32_t count = head.get<int32_t>();
    if (!head.done() || count < 0 || count > MAX_CHAINS) return refuse_food_record(file, what, "the chain count");
    std::vector<std::unique_ptr<Franchise>> loaded;
    for (int32_t n = 1; n <= count; ++n) {
        if (!read_record(file, bytes)) return refuse_food_record(file, what, "a chain is cut short");
        if (bytes.empty()) {
            loaded.emplace_back();
            continue;
        }
        auto chain = std::make_unique<Franchise>();
        RecordIn in(bytes.data(), bytes.size());
        if (!chain->read(in) || chain->recno != n)
            return refuse_food_record(file, what, "a chain does not match its bytes");
        loaded.push_back(std::move(chain));
    }
    clear();
    for (auto& chain : loaded)
        franchises.push_back(chain.release());
    return true;
}

bool FranchiseArray::check_members(const char* file_name) const {
    for (const Franchise* f : franchises)
        if (f)
            for (int16_t id : f->firm_ids)
                if (!firm_of(occupier_array.get(id))) {
                    error_report.show("%s: restaurant chain %d names %d as a member, which is no restaurant; the "
                                      "game is not loaded.",
                                      file_name, f->recno, id);
                    return false;
                }
    return true;
}
