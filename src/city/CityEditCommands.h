#pragma once
// The city editor's commands: click callbacks of the editor menu's items, each reading its
// behaviour from the item's value. They edit the city of the city view (its terrain, city files,
// decor, walker emitters, city boxes, boundary planes and lights) and, for most decor commands
// with a value other than 0, the place of the place view. Nothing opens the editor in play: a
// builder of a menu looks the commands up by name in `city_edit_commands`.
#include "city/EditMenuItem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct CityEditCommand {
    const char* name;
    EditMenuItem::Callback run;
};

// Every command by name; null for an unknown name.
std::span<const CityEditCommand> city_edit_commands();
EditMenuItem::Callback find_city_edit_command(const char* name);
EditMenuItem::Callback find_edit_command(std::span<const CityEditCommand> table, const char* name);

// The editor settings the commands keep that the views do not hold: the snap flags, the decor
// snap steps, setting 11, the marker byte, the show flags, the placement height and yaw, the
// walker-emitter kind and number, the current boundary plane and the selected city light.
struct CityEditState {
    uint8_t snap_x = 0, snap_y = 0;
    float city_decor_step = 0, place_decor_step = 0;
    float setting_11 = 0;
    uint8_t marker = 255;
    uint8_t city_show = 1, place_show = 1;
    float city_placement_height = 0;
    float city_placement_yaw = 0;
    int16_t emitter_kind = 0, emitter_number = 0;
    int16_t current_plane = 0;
    int32_t selected_light = -1;
    // The decor model the city's decor mode places (a held reference; the place view holds its
    // own), and the folder the model choice's dialog starts in.
    class DecorInfo* city_placement_model = nullptr;
    char model_folder[262] = "MODEL\\EXTERIOR\\DECOR\\";
    char replace_folder[262] = ""; // the replacement's own, the decor folder while empty
};
extern CityEditState city_edit_state;

// A height bitmap as the terrain command reads it: its size and the first byte of each pixel,
// rows in file order.
struct HeightBitmap {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> first_bytes; // width x height
    uint8_t at(int32_t x, int32_t y) const { return first_bytes[size_t(y) * size_t(width) + size_t(x)]; }
};
// Reads an uncompressed bitmap of 8, 24 or 32 bits a pixel (14-byte file header, 40-byte
// information header, rows padded to 4 bytes); false with the reason when the bytes are not
// one or the pixel data runs past them.
bool read_height_bitmap(const uint8_t* data, size_t size, HeightBitmap& out, std::string& error);
// Sets the city's corner heights: low + (high - low) * p / 255 from the pixel of each corner;
// false (and nothing changed) when the image is smaller than the corner grid.
bool apply_height_bitmap(class City& city, const HeightBitmap& image, float low, float high);

// The steps the city and the scene editor share. The editor's file dialog, between the system
// dialog's begin and end, the working folder kept: the chosen path, nothing on a cancel.
struct FileDialogRequest;
std::optional<std::string> editor_file_dialog(const FileDialogRequest& request);
FileDialogRequest editor_dialog_request(const char* title, const char* folder,
                                        std::vector<std::pair<std::string, std::string>> filters);
// The decors a decor command works on: the city view's city's, or the place view's place's.
struct EditorDecorTarget {
    class City* city = nullptr;
    class Place* place = nullptr;
    class BaseView* view = nullptr;
    bool exists() const { return city || place; }
    int32_t count() const;
    class Decor* get(int32_t i) const; // 1-based
    // A new decor of the model: the city's without a place, the place's without a city.
    class Decor* add(class DecorInfo* model) const;
    void delete_actor(class Decor& d) const;
    // The decor and its actor go.
    void remove(class Decor& d) const;
};
EditorDecorTarget editor_decor_target(bool city);
// Writes a file whole under a temporary name, renamed over the path once complete; false, an
// old file kept, when any step fails.
class File;
bool editor_write_file(const std::string& path, bool (*write)(File& file, const void* data), const void* data);
// A message naming the file that a command refuses.
void editor_refuse(const char* what, const std::string& path);
// The decor model the SMO / BDM dialog picks, starting in the remembered folder (the decor
// folder while it is empty), which becomes the chosen one; null on a cancel or an unreadable model.
class DecorInfo* editor_decor_model_dialog(char* folder_memory, size_t folder_size);

// The commands, each a menu item's click callback.
void edit_enter_view_setting(EditMenuItem* item);
void edit_enter_view_byte(EditMenuItem* item);
void edit_toggle_view_flag(EditMenuItem* item);
void edit_set_city_view_mode(EditMenuItem* item);
void edit_set_place_view_mode(EditMenuItem* item);
void edit_load_terrain_from_bmp(EditMenuItem* item);
void edit_new_city(EditMenuItem* item);
void edit_load_city_file(EditMenuItem* item);
void edit_save_city_file(EditMenuItem* item);
void edit_camera_overview(EditMenuItem* item);
void edit_camera_default(EditMenuItem* item);
void edit_choose_decor_model(EditMenuItem* item);
void edit_enter_decor_angle(EditMenuItem* item);
void edit_enter_decor_height(EditMenuItem* item);
void edit_delete_all_decor(EditMenuItem* item);
void edit_delete_selected_decor(EditMenuItem* item);
void edit_deselect_decor(EditMenuItem* item);
void edit_set_decor_texture(EditMenuItem* item);
void edit_enter_shadow_width(EditMenuItem* item);
void edit_enter_shadow_depth(EditMenuItem* item);
void edit_clear_decor_shadow(EditMenuItem* item);
void edit_toggle_object_visibility(EditMenuItem* item);
void edit_delete_selected_city_boxes(EditMenuItem* item);
void edit_delete_all_city_boxes(EditMenuItem* item);
void edit_set_emitter_kind(EditMenuItem* item);
void edit_enter_emitter_value(EditMenuItem* item);
void edit_add_clip_plane(EditMenuItem* item);
void edit_delete_clip_plane(EditMenuItem* item);
void edit_enter_city_light_value(EditMenuItem* item);
void edit_choose_city_light_colour(EditMenuItem* item);
// The light commands the scene editor shares, on the interior's scene and its selected light.
void edit_set_light_kind(EditMenuItem* item);
void edit_delete_light(EditMenuItem* item);
void edit_delete_all_lights(EditMenuItem* item);
void edit_enter_place_light_value(EditMenuItem* item);
void edit_choose_place_light_colour(EditMenuItem* item);
// Decor of another model in place of every selected decor (value 0 the city, else the place),
// and the selected decors baked into one static model that one new decor shows (values below 3
// the city, else the place; an even value names the file itself, an odd one asks).
void edit_replace_decor_model(EditMenuItem* item);
void edit_merge_decor_to_smo(EditMenuItem* item);
// The merge's automatic file name: "MODEL\EXTERIOR\DECOR\" and the first of 0000000s.SMO to
// `last` (formatted "%07ds.SMO") that does not exist; empty when every one does.
std::string merge_automatic_name(int32_t last);

// The shadow pickers, input steps of an editor showing its holder's overview picture at (40, 40):
// the frames of every ground shadow over it, and a click inside gives the selected decor (the
// city's, or the shown place's) the shadows under the click. 1 when the input was taken.
int32_t edit_pick_shadow_city();
int32_t edit_pick_shadow_place();
