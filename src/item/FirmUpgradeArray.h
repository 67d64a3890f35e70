#pragma once
// The exterior upgrades installed on buildings, global `upgrade_item_array`, numbered from 1.
// A removed upgrade's number goes to the next one installed (the latest freed first); each
// building lists the numbers of its own upgrades.
#include <cstddef>
#include <cstdint>
#include <vector>

class File;

// One installed upgrade: its number in the array, its `firm_upgrade_item_res` record and the
// occupier of the building it stands on. Saved games store these 6 bytes.
struct FirmUpgrade {
    int16_t recno;
    int16_t upgrade_id;
    int16_t occupier_recno;
};
static_assert(sizeof(FirmUpgrade) == 6, "saved games store an installed upgrade as 6 bytes");

class FirmUpgradeArray {
public:
    FirmUpgradeArray() = default;
    FirmUpgradeArray(const FirmUpgradeArray&) = delete;
    FirmUpgradeArray& operator=(const FirmUpgradeArray&) = delete;
    ~FirmUpgradeArray() { free_all(); }

    void init() { free_all(); }
    void deinit() { clear(); }
    // Installs the upgrade on the occupier when it is a building, taking off a restaurant's
    // most recent upgrade that this one replaces; its number, 0 when the occupier is no
    // building.
    int32_t add_upgrade(int32_t upgrade_id, int32_t occupier_recno);
    // Takes the upgrade off its building and frees its number.
    void del_upgrade(int32_t recno);
    // Upgrade `recno`, null for a free slot or a number outside the array.
    FirmUpgrade* get(int32_t recno) const {
        return recno >= 1 && recno <= size() ? slots[size_t(recno - 1)] : nullptr;
    }
    // Frees the upgrade's number, touching no building (a building being torn down).
    void free_slot(int32_t recno);
    // Removes every upgrade from the last to the first, then empties the array.
    void clear();
    int32_t size() const { return int32_t(slots.size()); }

    // The saved form: the slot count, each slot's empty flag and record, the freed numbers.
    int32_t write_file(File* file) const;
    // Into the array, replacing what it held; a damaged or short record is refused with a
    // message naming the file, the array then left empty.
    int32_t read_file(File* file);

private:
    std::vector<FirmUpgrade*> slots; // null where an upgrade was removed
    std::vector<int32_t> freed;      // freed numbers, the latest last

    void free_all();
};

extern FirmUpgradeArray upgrade_item_array;
