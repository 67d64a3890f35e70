// The map-object catalogue's readers: selector 0 reads the input as a map object's property
// text (the common lines and the extra keys) and then as each kind's property text and model
// name; selector 1 puts it in the object folder as a "*_pro.res" archive beside the sample's
// and loads the whole catalogue from it.
#include "FuzzSupport.h"
#include "city/MapItemRes.h"
#include "core/FileTxt.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    FuzzInput in = fuzz_split(data, size);
    static const uint8_t nothing = 0;
    if (!in.data) in.data = &nothing; // an empty input is an empty text
    if (in.selector % 2 == 0) {
        FileTxt text;
        text.file_open_mem(in.data, int32_t(in.size));
        MapItemRecord common;
        common.read_common(text);
        common.read_extra(text);
        const std::string name(reinterpret_cast<const char*>(in.data), in.size < 64 ? in.size : 64);
        for (int32_t k = 0; k < MAP_ITEM_KIND_COUNT; ++k) {
            std::unique_ptr<MapItemRecord> record(MapItemRes::create_record(k));
            FileTxt props;
            props.file_open_mem(in.data, int32_t(in.size));
            record->read_props(props);
            record->read_name(name.c_str());
        }
        return 0;
    }
    fuzz_write("ITEM\\OBJECT\\FUZZ\\fuzz_pro.res", in.data, in.size);
    fuzz_guard([&] {
        map_item_res.init();
        for (int32_t i = 1; i <= map_item_res.count; ++i)
            map_item_res.find(map_item_res.get(i)->model_path);
    });
    map_item_res.deinit();
    return 0;
}
