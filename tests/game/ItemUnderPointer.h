#pragma once
// An item actor of the city view straight under the screen point (400, 300): a city whose scene
// holds one sector with the item's wall across the line of sight, shown through a 3D view of
// 800 x 600 pixels. `set` puts an item of that type there (0: takes it away): an item of a
// record of that type, appended to the item table for the test's time.
#include "city/City.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "view/CityView.h"
#include "view/ObjectType.h"
#include "view/PickWall.h"

class ItemUnderPointer {
public:
    ItemUnderPointer() {
        view3d.init();
        target.width = 800;
        target.height = 600;
        view3d.set_viewport(&target, &target, 0, 0, 799, 599);
        view3d.set_scene(&scene);
        city.terrain_probed = 1;
        city.new_terrain = 0;
        city.flat_scene = &scene;
        Sector* s = scene.add_sector();
        s->box = {{-100, -50, -50}, {100, 50, 50}};
        mesh = pick_wall(50);
        actor.plane = mesh;
        actor.visible_now = 1;
        actor.centre = {50, 0, 0};
        actor.radius = 10;
        item.type = OBJ_ITEM;
        s->add_actor(&actor);
        // Picking looks through the base's 3D view; the city view's own stays as it is.
        saved_view = city_view.view;
        saved_city = city_view.shown_city;
        city_view.view = &view3d;
        city_view.shown_city = &city;
        saved_item_count = item_res.item_count;
    }
    ~ItemUnderPointer() {
        item_res.items.resize(size_t(saved_item_count));
        item_res.item_count = saved_item_count;
        city_view.view = saved_view;
        city_view.shown_city = saved_city;
        if (actor.sector) actor.sector->remove_actor(&actor);
        actor.plane = nullptr;
        Plane::free_plane(mesh);
        city.flat_scene = nullptr;
    }
    ItemUnderPointer(const ItemUnderPointer&) = delete;
    ItemUnderPointer& operator=(const ItemUnderPointer&) = delete;

    void set(int16_t item_type) {
        item_res.items.resize(size_t(saved_item_count));
        item_res.item_count = saved_item_count;
        item.item_id = 0;
        if (item_type) {
            ItemInfo& record = item_res.items.emplace_back();
            record.item_type = item_type;
            item_res.item_count = int32_t(item_res.items.size());
            record.recno = int16_t(item_res.item_count);
            item.item_id = record.recno;
        }
        actor.owner = item_type ? &item : nullptr;
    }

private:
    View3D view3d;
    VgaBuf target;
    Scene scene;
    City city;
    Plane* mesh = nullptr;
    Actor actor;
    Item item;
    View3D* saved_view = nullptr;
    City* saved_city = nullptr;
    int32_t saved_item_count = 0;
};
