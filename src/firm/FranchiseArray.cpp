/*
 * Owns the restaurant chains and gives them their numbers. Chain n sits in slot n - 1, and
 * deleting one empties its slot without moving the others, so numbers held elsewhere stay valid
 * until the slot is reused. Founding and deleting also adjust the owning player company's chain
 * count. Loading builds a separate list and swaps it in only once the whole section has been read;
 * check_members then needs the restaurants to be loaded.
 */
#include "firm/FranchiseArray.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "save/SectionRules.h"

#include <cstdio>
#include <memory>

namespace {
// A player company counts its chains.
void count_chain(int32_t group_recno, int32_t change) {
    // Other companies are passed over, as is a number that yields no company.
    if (Group* group = group_array.get(group_recno); group && group->as_player_group())
        group->chain_count_history[Group::NOW] = int16_t(group->chain_count_history[Group::NOW] + change);
}
} // namespace

int32_t FranchiseArray::add() {
    Franchise* f = new Franchise;
    // The lowest empty slot is taken first: with chains 1 and 3 alive the new one becomes 2, and
    // with no gap it becomes 4.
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
    // Done before the new chain exists, so the restaurant does not stay listed in two.
    firm->leave_franchise();
    const int32_t chain = add();
    get(chain)->group_recno = int16_t(group);
    // del takes this count back through the chain's group_recno, so that field must hold the same
    // company. The plain add() counts nothing.
    count_chain(group, 1);
    get(chain)->found(occupier_id);
    return chain;
}

void FranchiseArray::del(int32_t n) {
    Franchise* f = get(n);
    if (!f) return;
    // Must come before the delete, as it reads the chain's group_recno.
    count_chain(f->group_recno, -1);
    delete f;
    franchises[size_t(n - 1)] = nullptr;
}

// Unlike del, this leaves the companies' chain counts alone.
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
    // A name longer than the field is cut to fit, and a null one becomes empty.
    if (Franchise* f = get(franchise)) std::snprintf(f->name, sizeof f->name, "%s", name ? name : "");
}

int32_t FranchiseArray::write_save(File* file) const {
    // Every empty slot waits for reuse.
    std::vector<int32_t> freed;
    for (int32_t n = 1; n <= size(); ++n)
        if (!get(n)) freed.push_back(n);
    return save_io::write_slots(file, franchises, freed, false,
                                [](File* f, const Franchise* chain) { return chain->write(f); });
}

int32_t FranchiseArray::read_save(File* file) {
    std::vector<Franchise*> loaded;
    std::vector<int32_t> freed;
    bool told = false; // a record's own refusal already named the fault
    const int32_t ok = save_io::read_slots(
        file, loaded, freed, false,
        [&told](File* f, int32_t slot) -> Franchise* {
            // The unique_ptr frees a chain that is refused halfway through.
            auto chain = std::make_unique<Franchise>();
            // Set before reading, so a failure inside the record is not reported a second time
            // below. It is reset once the chain is accepted, which leaves later faults to the
            // general message.
            told = true;
            if (!chain->read(f)) return nullptr;
            if (chain->recno != slot) {
                save_io::refuse(f, "a restaurant chain numbered for another slot");
                return nullptr;
            }
            told = false;
            // From here the loaded list owns the chain.
            return chain.release();
        },
        [](Franchise* chain) { delete chain; });
    if (!ok) return told ? 0 : save_io::refuse(file, "the restaurant chains");
    // The old chains are freed only after the new list is complete; without this the move would
    // leak them.
    clear();
    franchises = std::move(loaded);
    return 1;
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
