// The city view's saved section: what it shows and what is selected, never a running move.
#include "city/CityArray.h"
#include "core/File.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "save/SectionRules.h"
#include "scene/View3D.h"
#include "view/CityView.h"

int32_t CityView::write_save(File* file) {
    // A game saved during a camera move reopens where the move was going.
    const ViewCamera& camera = camera_manager.progress < 1.0f ? camera_manager.target
                               : view3d                       ? view3d->camera
                                                              : camera_manager.current;
    // Only what the saved game holds is named: a number left from a game that ended, or from a
    // restaurant sold meanwhile, would make the load refuse the file.
    const int16_t city = city_index > 0 && city_array.get_city(city_index) ? city_index : 0;
    const int16_t occupier = selected_occupier > 0 && occupier_array.get(selected_occupier) ? selected_occupier : 0;
    const int16_t floor = open_floor > 0 && floor_array.get_floor(open_floor) ? open_floor : 0;
    const int16_t room = selected_room > 0 ? selected_room : 0;
    return file->file_write(&camera, sizeof camera) && file->file_write(&city, 2) &&
                   file->file_write(&occupier, 2) && file->file_write(&floor, 2) &&
                   file->file_write(&room, 2) && file->file_write(&wall_display, 1)
               ? 1
               : 0;
}

int32_t CityView::read_save(File* file) {
    ViewCamera camera;
    int16_t ids[4] = {};
    uint8_t walls = 0;
    if (!save_io::holds(file, sizeof camera) || !file->file_read(&camera, sizeof camera))
        return save_io::refuse(file, "the city view cut short");
    for (int16_t& id : ids)
        if (!save_io::holds(file, 2) || !file->file_read(&id, 2))
            return save_io::refuse(file, "the city view cut short");
    if (!save_io::holds(file, 1) || !file->file_read(&walls, 1))
        return save_io::refuse(file, "the city view cut short");
    const int16_t city = ids[0], occupier = ids[1], floor = ids[2], room = ids[3];
    if (city < 0 || occupier < 0 || floor < 0 || room < 0 || (city && !city_array.get_city(city)) ||
        (occupier && !occupier_array.get(occupier)) || (floor && !floor_array.get_floor(floor)))
        return save_io::refuse(file, "the city view names what the game does not hold");
    if (view3d) {
        view3d->camera = camera;
        view3d->invalidate();
    }
    camera_manager.current = camera;
    camera_manager.progress = 1.0f;
    city_index = city, selected_occupier = occupier, open_floor = floor, selected_room = room;
    // The pointers follow the numbers, so that none still points into the game before the load.
    shown_city = city_array.get_city(city);
    selected_firm = firm_of(occupier_array.get(occupier));
    cached_selected_firm = last_selected_firm = nullptr; // renewed by the next tick
    wall_display = walls;
    set_mode(open_floor ? 1 : 0);
    return 1;
}
