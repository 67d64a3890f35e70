#pragma once
// The big television screens of restaurants. Only the class settings, read once while the
// game loads, stand here: how many big-screen pictures there are and how long each shows.
#include "item/Item.h"

#include <cstdint>

class ItemScreen : public Item {
public:
    ItemScreen* as_screen() override { return this; }
    static int32_t picture_count; // textures BIG_SCREEN_A01, BIG_SCREEN_A02, ... found
    static float period;          // minutes of the day per picture
    static uint8_t pictures_counted;

    // Counts the pictures once per run; reads the period while it is 0.
    static void init_pictures();
};
