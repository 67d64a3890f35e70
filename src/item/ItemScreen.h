#pragma once
// The big television screens of restaurants (class 7, type 61). While the restaurant is open
// a screen cycles through the big-screen pictures, each screen of a restaurant at its own
// moment; a closed restaurant's screens show the blank picture.
#include "item/Item.h"
#include "render/LostDeviceNode.h"

#include <cstdint>

class Plane;
class Video;

class ItemScreen : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    static constexpr uint8_t NO_PICTURE = 255; // nothing laid on the mesh yet

    uint8_t picture = NO_PICTURE; // 0 the blank picture, else BIG_SCREEN_Ann
    int32_t cleared = 0;
    Video* video = nullptr;
    LostDeviceNode device_node; // lets a restored device have the picture laid again

    static int32_t picture_count; // textures BIG_SCREEN_A01, BIG_SCREEN_A02, ... found
    static float period;          // minutes of the day per picture
    static uint8_t pictures_counted;

    ~ItemScreen() override;
    ItemScreen* as_screen() override { return this; }
    void on_create() override;
    void on_delete() override;
    void update_screen(Plane* mesh) override { update_picture(mesh); }

    // Counts the pictures once per run; reads the period while it is 0.
    static void init_pictures();
    // The picture the screen shows now: 0 while its restaurant is closed or there are no
    // pictures, else 1..count by the minute of the day and its own number.
    int32_t pick_picture(float minute, bool open) const;
    // Each frame: lays the picture of the moment on the mesh when it changed.
    void update_picture(Plane* mesh);
    // Lays picture n (0 the blank one) on the mesh unless it shows it already.
    void show_picture(Plane* mesh, int32_t n);
    // The mesh of its actor, null while it has none.
    Plane* get_mesh() const;
};
