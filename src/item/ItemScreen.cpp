/*
 * Chooses the picture a screen shows from the game's minute and the screen's own number, and lays
 * it on the first material of its mesh. The picture count and period are shared by the screens and
 * must be filled by init_pictures, or the blank picture is chosen. Each update picks a number, and
 * show_picture goes on only when it differs from the one remembered in `picture`. A device event
 * resets that memory, which makes the next update lay the texture afresh.
 */
#include "item/ItemScreen.h"

#include "audio/Video.h"
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "tables/TuningValue.h"
#include "view/BaseView.h"

#include <cstdio>
#include <strings.h>

int32_t ItemScreen::picture_count = 0;
float ItemScreen::period = 0;
uint8_t ItemScreen::pictures_counted = 0;

namespace {
constexpr char BLANK_PICTURE[] = "BIG_SCREEN_A";

void picture_name(char* name, size_t size, int32_t n) {
    // Number 3 gives "BIG_SCREEN_A03"; 0 gives the bare name, with no digits.
    if (n == 0)
        std::snprintf(name, size, "%s", BLANK_PICTURE);
    else
        std::snprintf(name, size, "BIG_SCREEN_A%02d", n);
}

// After the device comes back the screen lays its picture again.
void on_device_event(void* user_data, int32_t, int32_t) {
    // NO_PICTURE differs from 0 as well, so even a blank screen is laid again at the next update.
    static_cast<ItemScreen*>(user_data)->picture = ItemScreen::NO_PICTURE;
}
} // namespace

// The pictures are numbered from 1 without gaps; the first missing number ends the count.
void ItemScreen::init_pictures() {
    if (!pictures_counted) {
        // Set before the search, so a count of 0 stands too and is not looked for again.
        pictures_counted = 1;
        picture_count = 0;
        char name[32];
        for (;;) {
            picture_name(name, sizeof name, picture_count + 1);
            Texture* texture = texture_manager.get(name);
            if (!texture) break;
            texture_manager.release(texture);
            ++picture_count;
        }
    }
    // Tested apart from the count: a period still 0 is read again at the next call.
    if (period == 0) period = tuning_real("ITEMTV", "period");
}

ItemScreen::~ItemScreen() {
    // on_delete nulls `video`, so running it here after an earlier call does not delete the video
    // twice.
    on_delete();
}

void ItemScreen::on_create() {
    if (!video) video = new Video;
    cleared = 0;
    device_node.set(on_device_event, this, recno);
    sys3d.add_lost_device_node(&device_node);
}

void ItemScreen::on_delete() {
    if (video) {
        video->close();
        delete video;
        video = nullptr;
    }
    cleared = 0;
    sys3d.remove_lost_device_node(&device_node);
}

int32_t ItemScreen::pick_picture(float minute, bool open) const {
    // With no pictures (or no period) there is nothing to cycle through: the blank one shows.
    if (!open || picture_count <= 0 || period <= 0) return 0;
    // Each item number shifts the cycle by 3.19 minutes. With period 10, four pictures, minute 600
    // and recno 2, 606.38 / 10 gives step 60, and 60 % 4 + 1 shows picture 1.
    const int32_t step = int32_t((minute + float(recno) * 0.11f * 29) / period);
    return step % picture_count + 1;
}

Plane* ItemScreen::get_mesh() const {
    const Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    return actor ? actor->plane : nullptr;
}

void ItemScreen::update_picture(Plane* mesh) {
    const Floor* f = floor_array.get_floor(floor);
    const Firm* firm = f ? f->get_firm() : nullptr;
    // A screen with no floor or no firm counts as closed.
    const bool open = firm && (firm->opening_state == 0 || firm->opening_state == 3);
    show_picture(mesh, pick_picture(game_time.minutes, open));
}

void ItemScreen::show_picture(Plane* mesh, int32_t now) {
    if (now == picture) return;
    // Remembered before the texture is looked up, so a missing texture is not sought again every
    // frame.
    picture = uint8_t(now);
    char name[32];
    picture_name(name, sizeof name, now);
    Texture* texture = texture_manager.get(name);
    if (!texture) return;
    // Only a mesh whose face shows a big-screen picture takes another.
    if (mesh && mesh->material_count > 0) {
        Material& m = mesh->materials[0];
        // The length leaves out the terminator, so only the first 12 characters count and
        // "BIG_SCREEN_A03" matches too.
        if (m.textures[0] && !strncasecmp(m.textures[0]->name, BLANK_PICTURE, sizeof BLANK_PICTURE - 1))
            m.set_texture(0, texture);
    }
    texture_manager.release(texture);
}
