/*
 * Loads the street-light kinds from fixed-width table rows and owns the lamp model made for each.
 * init turns a row into a kind through read_row, then loads the model under the name just read;
 * deinit frees the models before the rows that point to them.
 */
#include "traffic/StreetLightRes.h"

#include "mesh/ActorDef.h"

#include <strings.h>

namespace {
constexpr const char* MODEL_FOLDER = "MODEL\\EXTERIOR\\SLIGHT\\";
} // namespace

void StreetLightRes::init() {
    if (loaded) return;
    load_rows("SLIGHT", ROW_WIDTH, [](StreetLightKind& kind, const uint8_t* row, int32_t number) {
        read_row(kind, row, number);
        kind.lamp_model = new ActorDef;
        kind.lamp_model->load(MODEL_FOLDER, kind.name, 0, nullptr, nullptr, 0);
    });
    loaded = 1;
}

void StreetLightRes::deinit() {
    for (int32_t i = 0; i < rec_count; ++i) {
        delete rec_array[i].lamp_model;
        rec_array[i].lamp_model = nullptr;
    }
    TableRes::deinit();
}

int32_t StreetLightRes::find(const char* name) const {
    for (int32_t i = 0; i < rec_count; ++i)
        if (strcasecmp(rec_array[i].name, name) == 0) return rec_array[i].number;
    return 0;
}

// Fields follow one another without gaps: names at 0 and 32, the flicker letter at 64, five reals
// of 8 characters from 65, the mode at 105, ending at ROW_WIDTH, 110. An unknown mode counts as 0.
void StreetLightRes::read_row(StreetLightKind& kind, const uint8_t* row, int32_t number) {
    kind.number = int16_t(number);
    read_code(kind.name, row, 0, StreetLightKind::NAME_LEN);
    read_code(kind.glow_texture, row, 32, StreetLightKind::NAME_LEN);
    kind.flicker = row[64] == 'Y' || row[64] == 'y';
    for (int i = 0; i < 3; ++i)
        kind.glow_offset[i] = read_real(row, 65 + 8 * i, 8);
    kind.glow_width = read_real(row, 89, 8);
    kind.glow_height = read_real(row, 97, 8);
    char mode[6];
    read_code(mode, row, 105, 5);
    kind.glow_orientation = strcasecmp(mode, "xyOnZ") == 0 ? 1 : strcasecmp(mode, "yzOnZ") == 0 ? 2 : 0;
}
