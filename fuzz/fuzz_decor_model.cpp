// A building mesh file (".BDM") loaded as the city loads a decor model: the decor model table's
// record reads it, builds its facade and makes the model, whose bounding sphere places and culls
// every decor that shows it. A refused file ends with the table's fatal report (a refusal
// here); a model that is made must have a finite centre and radius.
#include "FuzzSupport.h"
#include "city/DecorRes.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("MODEL\\EXTERIOR\\DECOR\\FUZZ.BDM", data, size);
    DecorInfo info;
    std::strcpy(info.folder, "MODEL\\EXTERIOR\\DECOR\\");
    std::strcpy(info.name, "FUZZ");
    fuzz_guard([&] {
        const ActorDef* mesh = info.get_mesh();
        const Model* model = mesh ? mesh->model : nullptr;
        if (!model) return;
        const D3DVECTOR& c = model->bound_centre;
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) ||
            !std::isfinite(model->bound_radius))
            std::abort();
    });
    info.unload();
    return 0;
}
