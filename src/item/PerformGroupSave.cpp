// A hired performance group's saved record and the performance-group section.
#include "core/File.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "save/SectionRules.h"

#include <cstring>

namespace {
constexpr int32_t PERFORMER_GROW_STEP = 5;
// More performers than one slot count can number is damage.
constexpr int32_t MAX_PERFORMERS = 0x7FFF;

#pragma pack(push, 1)
struct PerformGroupBlock {
    int16_t recno;
    int16_t type;
    int16_t occupier_recno;
    int16_t stage_item;
    float pay_rate;
    float appeal;
    uint8_t flags;
    float show_start;
    float show_end;
    int32_t last_pay_day;
    float last_pay_minute;
    float pay_due;
    int32_t music_channel;
};
#pragma pack(pop)
static_assert(sizeof(PerformGroupBlock) == 41);
} // namespace

int32_t PerformGroup::write(File* file) const {
    const PerformGroupBlock b{recno,      type,     occupier_recno, stage_item,      pay_rate, appeal, flags,
                              show_start, show_end, last_pay_day,   last_pay_minute, pay_due,  0};
    return file->file_write(&b, sizeof b) && save_io::write_list_form(file, units, PERFORMER_GROW_STEP);
}

int32_t PerformGroup::read(File* file) {
    PerformGroupBlock b{};
    if (!file->file_read(&b, sizeof b) || !save_io::read_list_form(file, units, MAX_PERFORMERS)) return 0;
    recno = b.recno, type = b.type, occupier_recno = b.occupier_recno, stage_item = b.stage_item;
    pay_rate = b.pay_rate, appeal = b.appeal, flags = b.flags;
    show_start = b.show_start, show_end = b.show_end;
    last_pay_day = b.last_pay_day, last_pay_minute = b.last_pay_minute, pay_due = b.pay_due;
    // No sound plays for a group just read.
    music_channel = 0;
    return 1;
}

int32_t PerformGroupArray::write_save(File* file) const {
    return save_io::write_slots(file, groups, {}, true, [](File* f, const PerformGroup* g) { return g->write(f); });
}

int32_t PerformGroupArray::read_save(File* file) {
    std::vector<PerformGroup*> staged;
    std::vector<int32_t> queued; // the first empty slot is taken next whatever was queued
    const int32_t ok = save_io::read_slots(
        file, staged, queued, true,
        [](File* f, int32_t n) -> PerformGroup* {
            auto* g = new PerformGroup;
            if (g->read(f) && g->recno == n) return g;
            delete g;
            return nullptr;
        },
        [](PerformGroup* g) { delete g; });
    if (!ok) return save_io::refuse(file, "the performance groups");
    // The groups being replaced leave quietly: their performers are saved with the units.
    for (PerformGroup* g : groups)
        delete g;
    groups = std::move(staged);
    return 1;
}
