/*
 * Fills the upgrade table from the cached binary copy or from the rows of FUPGRADE, then answers
 * searches over it. `init` hands TableBin three callbacks, and both ways of loading end in
 * `upgrades`, where record n stands at index n - 1 and number 0 means no record. `firm_res` must
 * be loaded first, as both ways rely on its count of firm kinds. Prices turn into 0-100 values
 * only after the last row, when the dearest is known. Models take no part in loading: `get_model`
 * creates each on demand and `deinit` deletes it.
 */
#include "item/FUpgrRes.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "core/TableBin.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureEffectRes.h"
#include "render/TextureManager.h"
#include "shell/Sys.h"
#include "tables/FirmRes.h"
#include "item/TableRows.h"
#include "tables/TuningValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
// Six model names of 20 characters starting at 202 end the row: 202 + 6 * 20 = 322.
constexpr int32_t FUPGRADE_ROW = 322;
constexpr int32_t MODEL_NAME_WIDTH = 20;

using UpgradeRows = TableRows<UpgradeRecord>;

// The match is exact, case included; an empty or unknown word gives 0, which is none of the PLACE_
// values.
int16_t placement_of(const char* word) {
    if (!std::strcmp(word, "gf")) return UpgradeItem::PLACE_GROUND;
    if (!std::strcmp(word, "ff")) return UpgradeItem::PLACE_FIRST;
    if (!std::strcmp(word, "rf")) return UpgradeItem::PLACE_ROOF;
    return 0;
}

int32_t firm_kind_count() {
    return firm_res.rec_count;
}

// Copies all N bytes whatever the length of the text, so `src` must be at least as long as `dest`.
// The callers pass two arrays of the same size. The last byte is forced to 0 in case the source
// was not terminated.
template <size_t N> void copy_text(char (&dest)[N], const char* src) {
    std::memcpy(dest, src, N);
    dest[N - 1] = 0;
}
} // namespace

// ---- one upgrade item

void UpgradeItem::deinit() {
    delete model;
    model = nullptr;
}

// The time stamp is set even when no model can be had. A failure is not remembered, so each later
// call looks for the file again.
ActorDef* UpgradeItem::get_model() {
    last_use_time = sys.frame_time_ms;
    if (model) return model;
    char path[64];
    std::snprintf(path, sizeof path, "%s%s.smo", MODEL_FOLDER, model_name);
    // A loose file or an entry in `model_dir` is enough. The test comes before the allocation, so
    // a missing model leaves `model` null instead of pointing to an empty ActorDef.
    if (!misc.is_file_exist(path) && !model_dir.find(path)) return nullptr;
    model = new ActorDef;
    model->load(MODEL_FOLDER, model_name, 0, nullptr, nullptr, 0);
    const TextureEffect* effect = texture_effect ? texture_effect_res.get(texture_effect) : nullptr;
    Plane* mesh = effect ? model->get_mesh() : nullptr;
    // Without an effect `mesh` is null, the loop starts at -1 and its body, which reads `effect`
    // unchecked, does not run.
    for (int32_t m = mesh ? mesh->material_count - 1 : -1; m >= 0; --m) {
        // The effect's entry that names this material (numbers from 1).
        int32_t entry = -1;
        // The first matching entry wins, as `entry < 0` ends the search. Material index 2 looks
        // for layer id 3; a material that no entry names keeps its own look.
        for (int32_t i = 0; i < effect->layer_count && i < TextureEffect::MAX_LAYER && entry < 0; ++i)
            if (effect->layer_id[i] == m + 1) entry = i;
        if (entry < 0) continue;
        Material& mat = mesh->materials[m];
        for (int32_t k = std::min<int32_t>(effect->stage_count[entry], Material::TEXTURE_SLOTS); k >= 1;
             --k) {
            const char* texture_name = effect->frame_texture[TextureEffect::slot(entry, 0)];
            Texture* t = texture_name[0] ? texture_manager.get(texture_name) : nullptr;
            if (!t) continue;
            mat.set_texture(k - 1, t);
            // Pairs with the successful `get` above; the `continue` skips it when there is no
            // texture to give back.
            texture_manager.release(t);
        }
        // Or-ed in, so the material's other lighting bits stay as the model file set them.
        mat.lighting_word |= TextureEffect::MATERIAL_FLAG;
        mat.stage_mode = TextureEffect::stage_mode(texture_effect, entry);
    }
    return model;
}

void UpgradeItem::touch() {
    touch_time = sys.frame_time_ms;
}

float UpgradeItem::get_maintenance() const {
    // Read from the tuning table at the first call and kept for the rest of the run, so the tuning
    // values must be loaded by then and a later change is not seen.
    static const float share = tuning_real("MAINTAIN", "MAINCON2");
    return share * price;
}

// Starting from `r{}` leaves the model and both time stamps at 0, so no pointer of this run
// reaches the file. `indoor` has no field in the record and is not carried over.
UpgradeRecord UpgradeItem::to_record() const {
    UpgradeRecord r{};
    r.recno = recno;
    copy_text(r.code, code);
    copy_text(r.model_name, model_name);
    copy_text(r.name, name);
    r.firm_kind = firm_kind, r.placement = placement, r.always_visible = always_visible;
    r.required_level = required_level, r.price = price;
    r.building_class_a = building_class_a, r.building_class_b = building_class_b;
    r.value = value, r.replaces = replaces;
    std::memcpy(r.related, related, sizeof r.related);
    r.texture_effect = texture_effect;
    return r;
}

// Overwrites `model` without deleting it, so call it only on an item that holds no model, as
// `read_bin` does with its new items.
void UpgradeItem::from_record(const UpgradeRecord& r) {
    recno = r.recno;
    copy_text(code, r.code);
    copy_text(model_name, r.model_name);
    copy_text(name, r.name);
    firm_kind = r.firm_kind, placement = r.placement, always_visible = r.always_visible;
    required_level = r.required_level, price = r.price;
    building_class_a = r.building_class_a, building_class_b = r.building_class_b;
    value = r.value, replaces = r.replaces;
    std::memcpy(related, r.related, sizeof related);
    texture_effect = r.texture_effect;
    model = nullptr;
    last_use_time = touch_time = 0;
}

// ---- the table

void FUpgrRes::init() {
    // `load_table` appends to `upgrades`, so records left from an earlier load would stay in front
    // of the new ones.
    deinit();
    TableBin::init_table(
        BIN_FILE, [this](const uint8_t* data, int32_t size) { return read_bin(data, size); },
        [this] { load_table(); }, [this] { return write_bin(); });
    loaded = 1;
}

void FUpgrRes::deinit() {
    // Models go first: UpgradeItem declares no destructor that deletes them, so clearing the
    // vector alone would leak every loaded one.
    for (UpgradeItem& u : upgrades)
        u.deinit();
    upgrades.clear();
    kind_value_totals.clear();
    loaded = 0;
}

void FUpgrRes::load_table() {
    float max_price = 0;
    // Turns a row number into a record number, since rows left out shift the later ones. With row
    // 2 of three left out it holds 1, 0, 2.
    std::vector<int32_t> record_of_row; // 0 for a row left out
    // Pass 1: the record's own columns; a name left empty is lent by an earlier record of the
    // same code. A row of a firm kind no table knows is left out.
    UpgradeRows::each_row("FUPGRADE", FUPGRADE_ROW, false, [&](const uint8_t* row, int32_t n) {
        char word[9];
        UpgradeRows::read_code(word, row, 176, 8);
        // An empty code is not looked up but refused at once, like an unknown one.
        const int32_t firm_kind = word[0] ? firm_res.find_code(word) : -1;
        if (firm_kind < 0) {
            // Pushed before leaving, so that the list keeps one entry a row and pass 2 can index
            // it by row number.
            record_of_row.push_back(0);
            return skip_table_row("FUPGRADE", n, "firm kind", word);
        }
        // The reference holds only until the next `emplace_back`, which may move the vector;
        // nothing below adds a record during this row.
        UpgradeItem& u = upgrades.emplace_back();
        record_of_row.push_back(upgrade_count());
        u.recno = int16_t(upgrade_count());
        u.firm_kind = int16_t(firm_kind);
        UpgradeRows::read_code(u.code, row, 0, 12);
        UpgradeRows::read_code(u.model_name, row, 12, MODEL_NAME_WIDTH);
        UpgradeRows::read_name(u.name, row, 32, 48);
        // `i + 1` keeps the record being filled, which is the last, out of its own search. If no
        // earlier record has a name to lend, the name stays empty.
        if (!u.name[0])
            for (size_t i = 0; i + 1 < upgrades.size(); ++i)
                if (!strcasecmp(upgrades[i].code, u.code) && upgrades[i].name[0]) {
                    copy_text(u.name, upgrades[i].name);
                    break;
                }
        UpgradeRows::read_code(word, row, 184, 2);
        u.placement = placement_of(word);
        UpgradeRows::read_code(word, row, 186, 2);
        u.always_visible = !std::strcmp(word, "Y");
        u.required_level = UpgradeRows::read_digit(row, 188);
        u.price = UpgradeRows::read_real(row, 189, 8);
        u.building_class_a = UpgradeRows::read_digit(row, 197);
        u.building_class_b = UpgradeRows::read_digit(row, 198);
        // A provisional value: `normalise_values` replaces it with a share of the dearest price,
        // and it survives only when no price is above 0.
        u.value = int16_t(UpgradeRows::read_whole(row, 199, 3));
        u.init();
        max_price = std::max(max_price, u.price);
    });
    // Pass 2: the references by model name, which may point forward.
    UpgradeRows::each_row("FUPGRADE", FUPGRADE_ROW, false, [&](const uint8_t* row, int32_t n) {
        // Relies on this pass visiting the same rows in the same order as the first, numbered from
        // 1.
        const int32_t record = record_of_row[size_t(n - 1)];
        if (!record) return;
        UpgradeItem& u = upgrades[size_t(record - 1)];
        char model[MODEL_NAME_WIDTH + 1];
        for (int32_t k = 0; k < 6; ++k) {
            // k = 0 reads column 202 into `replaces`; k = 1 to 5 read columns 222 to 302 into
            // `related[0]` to `related[4]`.
            UpgradeRows::read_code(model, row, 202 + k * MODEL_NAME_WIDTH, MODEL_NAME_WIDTH);
            // An empty column means no reference and passes silently. An unknown name is reported
            // and stored as 0, and the row keeps its other references.
            const int16_t found = int16_t(model[0] ? find_by_model(model) : 0);
            if (model[0] && !found)
                error_report.show("Table FUPGRADE, row %d: no upgrade of the model \"%s\"; it is left out.",
                                  n, model);
            (k == 0 ? u.replaces : u.related[k - 1]) = found;
        }
        u.texture_effect = texture_effect_res.find(u.model_name);
    });
    normalise_values(max_price);
}

void FUpgrRes::normalise_values(float max_price) {
    // Sized before the early return, so the totals have one entry for each firm kind even when
    // nothing is priced.
    kind_value_totals.assign(size_t(std::max(firm_kind_count(), 0)), 0);
    // Also keeps the division below from dividing by zero.
    if (max_price == 0) return;
    for (UpgradeItem& u : upgrades) {
        // The fraction is cut, not rounded: with a dearest price of 1000, a price of 250 gives 25
        // and 999 gives 99. The clamp lifts a negative price to 0.
        u.value = int16_t(std::clamp(int32_t(u.price * 100 / max_price), 0, 100));
        if (u.firm_kind >= 0 && u.firm_kind < int32_t(kind_value_totals.size()))
            kind_value_totals[size_t(u.firm_kind)] += u.value;
    }
}

// An empty name would match a record whose own model name is empty, so `load_table` tests for an
// empty column before asking.
int32_t FUpgrRes::find_by_model(const char* model_name) const {
    for (const UpgradeItem& u : upgrades)
        if (!strcasecmp(u.model_name, model_name)) return u.recno;
    return 0;
}

int32_t FUpgrRes::find_by_code(const char* code) const {
    for (const UpgradeItem& u : upgrades)
        if (!strcasecmp(u.code, code)) return u.recno;
    return 0;
}

int32_t FUpgrRes::find_by_name(const char* name) const {
    for (const UpgradeItem& u : upgrades)
        if (!strcasecmp(u.name, name)) return u.recno;
    return 0;
}

std::vector<int16_t> FUpgrRes::find_default_upgrades(int32_t class_a, int32_t class_b, int32_t firm_kind,
                                                     int32_t storey_count) const {
    std::vector<int16_t> out;
    for (const UpgradeItem& u : upgrades) {
        // The last test matters when the caller passes -1: without it, every upgrade that has no
        // firm kind would match.
        if (u.required_level != 0 || u.building_class_a != class_a || u.building_class_b != class_b ||
            u.firm_kind != firm_kind || u.firm_kind < 0)
            continue;
        // An upgrade of the first storey needs a building that has one above the ground.
        if (u.placement == UpgradeItem::PLACE_FIRST && storey_count <= 1) continue;
        out.push_back(u.recno);
    }
    return out;
}

void FUpgrRes::process() {
    // The cursor walks the records, one a tick; the cache keeps where it stood.
    if (upgrade_count() > 0 && ++cursor > upgrade_count()) cursor = 1;
}

// ---- the cached copy

namespace {
#pragma pack(push, 1)
// Packed, the fields take 4 + 2 + 4 + 1 + 4 + 4 = 19 bytes; padding would shift them against the
// file. `upgrades` and `kind_value_totals` only hold places and are written as 0.
struct BinHeader {
    uint32_t upgrades;
    int16_t upgrade_count;
    uint32_t kind_value_totals;
    uint8_t loaded;
    uint32_t version; // unused by the table; our writer marks its layout here
    int32_t cursor;
};
#pragma pack(pop)
static_assert(sizeof(BinHeader) == FUpgrRes::HEADER_SIZE, "the UPITEM.BIN header is 19 bytes");

// Appends the bytes as they lie in memory, so T must be plain data without pointers that matter or
// padding.
template <class T> void put_value(std::vector<uint8_t>& out, const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}
} // namespace

// Two upgrades and three firm kinds make 19 + 2 * 130 + 4 + 3 * 4 = 295 bytes. `read_bin` works
// out the same sum, so a change to the layout must be made in both, with a new BIN_VERSION.
std::vector<uint8_t> FUpgrRes::write_bin() const {
    std::vector<uint8_t> out;
    BinHeader h{};
    h.upgrade_count = int16_t(upgrade_count());
    h.loaded = 1;
    h.version = BIN_VERSION;
    h.cursor = cursor;
    put_value(out, h);
    for (const UpgradeItem& u : upgrades)
        put_value(out, u.to_record());
    // Without firm kinds even the count is left out; `read_bin` then expects the data to end at
    // the last record.
    if (firm_kind_count() > 0) {
        put_value(out, int32_t(firm_kind_count()));
        // Missing totals are written as 0, so the number of totals always equals the count stored
        // before them.
        for (int32_t k = 0; k < firm_kind_count(); ++k)
            put_value(out, k < int32_t(kind_value_totals.size()) ? kind_value_totals[size_t(k)] : int32_t(0));
    }
    return out;
}

bool FUpgrRes::read_bin(const uint8_t* data, int32_t size) {
    if (!data || size < HEADER_SIZE) return false;
    BinHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.version != BIN_VERSION || h.loaded != 1) return false;
    const int32_t count = std::max<int32_t>(h.upgrade_count, 0);
    const int64_t records_end = int64_t(HEADER_SIZE) + int64_t(count) * int64_t(sizeof(UpgradeRecord));
    const int32_t kinds = firm_kind_count();
    // The copy must be exactly what the writer makes of its own counts.
    int32_t stored_kinds = 0;
    if (kinds > 0) {
        // The four bytes of the count must lie inside the data before they are copied out.
        if (records_end + 4 > size) return false;
        std::memcpy(&stored_kinds, data + records_end, 4);
        // Widened before multiplying: a damaged count of 1073741824 times 4 does not fit in 32
        // bits.
        if (stored_kinds < 0 || records_end + 4 + int64_t(stored_kinds) * 4 != size) return false;
    } else if (records_end != size) {
        return false;
    }
    // Records are gathered aside, so a bad one halfway through leaves the present table whole.
    std::vector<UpgradeItem> read(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        UpgradeRecord r;
        std::memcpy(&r, data + HEADER_SIZE + int64_t(i) * int64_t(sizeof r), sizeof r);
        // Record numbers and references must stay inside the table.
        if (r.recno != i + 1 || r.replaces < 0 || r.replaces > count) return false;
        for (const int16_t rel : r.related)
            if (rel < 0 || rel > count) return false;
        read[size_t(i)].from_record(r);
    }
    // Must come before the copying below, which reads `kinds` totals and stays inside the data
    // only when both counts agree.
    if (kinds > 0 && stored_kinds != kinds) error_report.fatal("FIRM UPGRADE BIN ERROR");
    deinit();
    upgrades = std::move(read);
    kind_value_totals.assign(size_t(std::max(kinds, 0)), 0);
    for (int32_t k = 0; k < kinds; ++k)
        std::memcpy(&kind_value_totals[size_t(k)], data + records_end + 4 + int64_t(k) * 4, 4);
    loaded = h.loaded;
    cursor = h.cursor;
    return true;
}
