/*
 * Loads the road lane models from the archive, finds them by name and writes them out again as
 * text. load makes one model per archive member and load_member fills it, so model n sits at index
 * n - 1 in both models and member_names. find scans in number order until sort_names has built its
 * index, then halves that index instead. export_text writes one file per model under its member
 * name and leaves the layout to write_model_text.
 */
#include "traffic/RoadRes2.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileTxt.h"
#include "core/ResLx.h"
#include "platform/HostSystem.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <strings.h>

void RoadRes2::init() {
    load();
    loaded = 1;
}

void RoadRes2::deinit() {
    for (RoadModel& m : models)
        m.free();
    models.clear();
    member_names.clear();
    // The index goes with the models: find would otherwise follow its numbers into an empty
    // vector.
    sorted_numbers.clear();
    model_count = 0;
    loaded = 0;
}

void RoadRes2::load() {
    ResLx archive;
    archive.init(FILE_NAME, true, false);
    model_count = archive.count;
    models = std::vector<RoadModel>(size_t(model_count));
    member_names.assign(size_t(model_count), std::string());
    for (int32_t i = 1; i <= model_count; ++i) {
        const ResLxEntry* e = archive.get_entry(i);
        // The extra zero byte ends a name that fills its whole field.
        char member[sizeof e->name + 1] = {};
        std::memcpy(member, e->name, sizeof e->name);
        const int32_t size = archive.get_data_size(i);
        const uint8_t* bytes = archive.read(i);
        // A member that can't be read is passed on with size 0.
        load_member(models[size_t(i - 1)], i, member, bytes, bytes ? size : 0);
        member_names[size_t(i - 1)] = member;
    }
    archive.deinit();
}

void RoadRes2::load_member(RoadModel& model, int32_t number, const char* member_name, const uint8_t* bytes,
                           int32_t size) {
    model.number = number;
    FileTxt text;
    text.file_open_mem(bytes, size);
    if (!model.parse(&text)) error_report.show("Damaged road lane model %s", member_name);
    const std::string stem = RoadModel::file_stem(member_name);
    std::snprintf(model.name, sizeof model.name, "%.32s", stem.c_str());
    // The file stem stands in only where the text gave no model name; a damaged member gets its
    // number and name too.
    if (!model.model_name[0]) std::snprintf(model.model_name, sizeof model.model_name, "%.16s", stem.c_str());
}

int32_t RoadRes2::find(const char* name) const {
    if (!name) return 0;
    // The scan returns the lowest number among equal names, the halving search whichever it meets
    // first. With five names it tries index 2, then 1 or 4.
    if (!sorted_numbers.empty()) {
        size_t lo = 0, hi = sorted_numbers.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const int32_t n = sorted_numbers[mid];
            const int c = strcasecmp(models[size_t(n - 1)].name, name);
            if (c == 0) return n;
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return 0;
    }
    for (int32_t i = 1; i <= model_count; ++i)
        if (strcasecmp(models[size_t(i - 1)].name, name) == 0) return i;
    return 0;
}

void RoadRes2::sort_names() {
    sorted_numbers.resize(size_t(model_count));
    for (int32_t i = 0; i < model_count; ++i)
        sorted_numbers[size_t(i)] = i + 1;
    // The order must come from the same case-blind comparison as in find; being stable, it keeps
    // equal names in number order.
    std::stable_sort(sorted_numbers.begin(), sorted_numbers.end(), [&](int32_t a, int32_t b) {
        return strcasecmp(models[size_t(a - 1)].name, models[size_t(b - 1)].name) < 0;
    });
}

// ----- text export -----

namespace {
// Numbers go out with a decimal point whatever the user's locale.
class CLocale {
public:
    // c_locale is declared before old, so it exists when uselocale switches this thread to it.
    CLocale() : c_locale(newlocale(LC_ALL_MASK, "C", nullptr)), old(uselocale(c_locale)) {}
    ~CLocale() {
        // The former locale comes back first, because a locale still in use must not be freed.
        uselocale(old);
        freelocale(c_locale);
    }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

private:
    locale_t c_locale;
    locale_t old;
};

[[gnu::format(printf, 2, 3)]] void line(File* f, const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf - 2, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, which may exceed the buffer, or a negative number on
    // error. At most 509 characters are kept, so the line end fits at 509 and 510.
    n = std::clamp(n, 0, int(sizeof buf) - 3);
    buf[n++] = '\r';
    buf[n++] = '\n';
    f->file_write(buf, uint32_t(n));
}
} // namespace

void RoadRes2::write_model_text(const RoadModel& m, File* f) {
    CLocale c_numbers;
    line(f, "ModelName : %s", m.model_name);
    line(f, "RoadLanePointCount : %d", m.point_count());
    for (const LanePoint& p : m.points)
        line(f, "%s : ( %.2f, %.2f, %.2f )", road_point_type_name(p.type), p.x, p.y, p.z);
    line(f, "RoadLaneTrafficLightCount : %d", m.light_slot_count());
    for (const LightSlot& s : m.light_slots)
        line(f, "%s : ( %.2f, %.2f, %.2f, %.2f )", road_point_type_name(s.type), s.x, s.y, s.z,
             s.angle / RoadModel::DEGREE);
    line(f, "RoadLaneSetCount : %d", m.lane_set_count());
    for (const LaneSet& s : m.lane_sets) {
        // An always-open set writes this flag in place of its light count and slots.
        if (s.number == LaneSet::ALWAYS_ON) {
            line(f, "RoadLaneSetAlwaysOn : %d", 1);
        } else {
            line(f, "RoadLaneSetTrafficLightCount : %d", s.light_count());
            for (int32_t slot : s.lights)
                line(f, "( %d )", slot);
        }
        line(f, "RoadLaneCount : %d", s.lane_count());
        for (int32_t k = 0; k < s.lane_count(); ++k)
            line(f, "( %d, %d ) : %.2f", s.from_points[size_t(k)], s.to_points[size_t(k)],
                 s.radii[size_t(k)]);
    }
}

void RoadRes2::export_text(const char* folder) {
    std::string base = "RESOURCE\\";
    if (folder) {
        // No file is written when the folder can't be made; a null folder means RESOURCE itself.
        if (!host_make_folders(folder)) return;
        base = std::string(folder) + "\\";
    }
    for (int32_t i = 1; i <= model_count; ++i) {
        File f;
        f.file_create((base + member_names[size_t(i - 1)]).c_str(), 1, 0);
        write_model_text(models[size_t(i - 1)], &f);
        f.file_close();
    }
}
