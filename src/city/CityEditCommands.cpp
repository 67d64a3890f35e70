// The city editor's commands (see CityEditCommands.h). A command whose target is missing, whose
// prompt gets no answer or whose dialog is cancelled ends without a change; files the player
// picks are checked before anything is changed, and a refused one is named in a message.
#include "city/CityEditCommands.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/EditMenu.h"
#include "city/EditorPrompt.h"
#include "shell/InputDevice.h"
#include "tables/ShadowRes.h"
#include "ui/View2D.h"
#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/DisplayMode.h"
#include "shell/SystemDialog.h"
#include "traffic/WalkerEmitter.h"
#include "view/CityView.h"
#include "view/ObjectType.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

// What the commands remember between calls: grid steps, flags, the city's placement model with its
// angle and height, the selected light and the current boundary plane.
CityEditState city_edit_state;

namespace {
// Radians in one degree. Typed angles are multiplied by it and stored angles divided by it for
// display: 90 degrees is about 1.5708.
constexpr float DEGREE = 0.017453292f;

// ---- shared steps

std::string format_float(float v) {
    // Large enough for the longest finite float: sign, 39 digits, point, six decimals and the end
    // mark make 48 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(v));
    return text;
}

std::string format_int(int32_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

// A prompt answered with a number, nothing without an answer.
std::optional<float> ask_float(const char* title, const std::string& default_text) {
    // Only a missing answer counts as none. Text that does not start with a number is read by atof
    // as 0 and is returned as a real answer.
    const std::optional<std::string> answer = editor_prompt(title, default_text.c_str());
    if (!answer) return std::nullopt;
    return float(std::atof(answer->c_str()));
}

using DecorTarget = EditorDecorTarget;

// The decor commands share this convention: item value 0 means the city view, any other value the
// place view.
DecorTarget decor_target(const EditMenuItem* item) {
    return editor_decor_target(item->value == 0);
}

// Takes away the actor that shows the decor; the decor's own record stays in `decor_array`.
void delete_decor_actor(const DecorTarget& t, Decor& d) {
    t.delete_actor(d);
}

// Every selected decor of the target, from the last to the first.
template <class F> void each_selected(const DecorTarget& t, F f) {
    // Without a city or place count() is 0 and the loop does not run, so callers that have nothing
    // else to do need not ask exists() first.
    for (int32_t i = t.count(); i >= 1; --i)
        if (Decor* d = t.get(i); d && d->selected) f(*d);
}

// The value goes into the DecorInfo that the decor points to, not into the decor. Other decors
// with the same model therefore change too, selected or not. The prompt starts from a fixed 100,
// not from the current value.
void set_selected_shadow(EditMenuItem* item, const char* title, float DecorInfo::*field) {
    const DecorTarget t = decor_target(item);
    if (!t.exists()) return;
    const std::optional<float> v = ask_float(title, "100");
    if (!v) return;
    each_selected(t, [&](Decor& d) {
        if (d.model) d.model->*field = *v;
    });
}

// The file name of a path, without its folders (either slash).
std::string file_part(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Cuts at the last dot: "TEXTURE\WALL.OLD.BMP" gives "WALL.OLD". A name without a dot is returned
// whole.
std::string stem_part(const std::string& path) {
    std::string name = file_part(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The listed city file whose name ends the chosen path, searched from the last; null when the
// path names none of them.
CityFileInfo* listed_city_file(const std::string& chosen) {
    for (int32_t i = city_file_array.size(); i >= 1; --i) {
        CityFileInfo* info = city_file_array.get(i);
        if (!info) continue;
        const size_t n = std::strlen(info->path);
        if (n && n <= chosen.size() && !strncasecmp(chosen.c_str() + chosen.size() - n, info->path, n)) return info;
        // The dialog may answer with the folder written the other way round.
        std::string path(info->path);
        // With both sides in forward slashes and case ignored, a listed "CITY\A.MAP" matches the
        // end of a chosen "/game/CITY/a.map".
        std::replace(path.begin(), path.end(), '\\', '/');
        std::string tail = chosen;
        std::replace(tail.begin(), tail.end(), '\\', '/');
        if (path.size() <= tail.size() && !strcasecmp(tail.c_str() + tail.size() - path.size(), path.c_str()))
            return info;
    }
    return nullptr;
}

std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path) {
    std::error_code ec;
    // A folder or a missing path ends here, before File is asked to open it.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    File file;
    if (!file.file_open(path.c_str(), 0)) return std::nullopt;
    const int32_t size = file.file_size();
    // An empty file is a successful read of no bytes, so callers must check the size themselves.
    std::vector<uint8_t> bytes(size_t(std::max(0, size)));
    if (size > 0 && !file.file_read(bytes.data(), uint32_t(size))) return std::nullopt;
    file.file_close();
    return bytes;
}

// Puts the number together byte by byte, lowest first, so p needs no alignment and the machine's
// byte order does not matter: 02 01 00 00 gives 258. The caller makes sure that four bytes are
// there.
uint32_t read_u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The object-type groups of the visibility command, by item value: first and last type.
struct TypeGroup {
    int32_t value;
    // Every type of the group is written out, since a group need not be a range: value 1 covers 1,
    // 2, 20 and 21. The list must not be empty, because the toggle reads its first entry.
    std::vector<int32_t> types;
};
// Built on the first call, so it does not depend on the order in which globals are constructed.
const std::vector<TypeGroup>& type_groups() {
    static const std::vector<TypeGroup> groups = {
        {1, {1, 2, 20, 21}}, {10, {10, 11, 12, 13}}, {25, {25}},     {26, {26, 27}}, {28, {28, 29, 30, 31, 32, 33, 34, 35, 36, 37}},
        {38, {38, 39}},      {40, {40, 41}},         {42, {42, 43}}, {44, {44}},
    };
    return groups;
}

// The texture names of the materials of the actor's mesh that have one, from the last material
// to the first.
std::vector<std::string> decor_texture_names(const Actor& actor) {
    std::vector<std::string> names;
    const ActorDef* def = actor.get_def();
    const Plane* mesh = def && def->model ? def->model->get_mesh() : nullptr;
    // Starts at -1 when there is no definition, model or mesh, which skips the loop. The order
    // matters to edit_set_decor_texture: it replaces the first name returned, the one of the last
    // material that has a texture.
    for (int32_t m = mesh ? mesh->material_count - 1 : -1; m >= 0; --m)
        if (const Texture* tex = mesh->materials[m].textures[0]) names.emplace_back(tex->name);
    return names;
}

// A blank city of that many cells, then given its record. (A city whose first record names a map
// of its own takes the map's size instead: the views show no city without one.)
City* editor_blank_city(int32_t width, int32_t height, int32_t record) {
    City* city = city_array.get_city(city_array.create_blank_city(width, height));
    // Set after creation, so City::init ran with record 1. From here on, look-ups by record, such
    // as CityArray::find_by_res_name, see the new one.
    if (city) city->city_res_id = int16_t(record);
    return city;
}

// Gives the reserved names in the table a callback that does nothing, so looking them up does not
// return null.
void empty_command(EditMenuItem*) {}
void read_value_only(EditMenuItem* item) {
    (void)item->value;
}
} // namespace

// ---- the editors' shared steps

EditorDecorTarget editor_decor_target(bool city) {
    // The view is filled in even when it shows nothing; city or place may then still be null,
    // which is why most commands ask exists() before they prompt.
    EditorDecorTarget t;
    if (city) {
        t.city = city_view.get_city();
        t.view = &city_view;
    } else {
        t.place = place_view.get_place();
        t.view = &place_view;
    }
    return t;
}

// The city goes first if both pointers are set, here and in get, add and the loops built on them.
// The value is the length of the owner's id list, and positions run from 1.
int32_t EditorDecorTarget::count() const {
    return city ? city->decor_ids.count : place ? place->decor_ids.count : 0;
}

Decor* EditorDecorTarget::get(int32_t i) const {
    return city ? city->get_decor(i) : place ? place->get_decor(i) : nullptr;
}

// A decor has one owner, so the other owner's id is passed as 0. The target must exist: without a
// city, place is read with no further test.
Decor* EditorDecorTarget::add(DecorInfo* model) const {
    const int32_t id = city ? decor_array.add(city->city_id, 0, model) : decor_array.add(0, place->recno, model);
    return decor_array.get(id);
}

// The id is cleared so that a second call does nothing and the decor no longer points at a deleted
// actor.
void EditorDecorTarget::delete_actor(Decor& d) const {
    if (d.actor_id) view->delete_actor(d.actor_id);
    d.actor_id = 0;
}

// The actor goes first, while the record that holds its id is still there.
void EditorDecorTarget::remove(Decor& d) const {
    delete_actor(d);
    decor_array.del(d.decor_id);
}

// Writes to "<path>.new" and renames it over the target only when everything has been written.
// Until that rename the old file keeps its contents, so a failed save does not cost the player the
// earlier one. The callback does the writing and returns false to give up.
bool editor_write_file(const std::string& path, bool (*write)(File&, const void*), const void* data) {
    const std::string temporary = path + ".new";
    // File stops the program on a file it cannot create: whether it can is asked first.
    if (temporary.size() > size_t(File::MAX_NAME)) return false;
    // The probe creates the temporary file, or empties one left from before, and is closed again
    // at once. Its path goes through resolve_game_path because open is a system call that knows
    // nothing of the game's own paths.
    const int probe = ::open(resolve_game_path(temporary.c_str()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (probe < 0) return false;
    ::close(probe);
    File file;
    if (!file.file_create(temporary.c_str(), 0, 0)) return false;
    // A failed flush counts as a failed write, and a failed write skips the flush. Either one
    // keeps the rename below from happening.
    const bool written = write(file, data) && file.flush();
    file.file_close();
    // The file is closed by now, so what gets renamed is complete. Both names are resolved as they
    // were for the probe.
    const std::string from = resolve_game_path(temporary.c_str()), to = resolve_game_path(path.c_str());
    if (!written || std::rename(from.c_str(), to.c_str()) != 0) {
        // A failed save leaves no temporary file behind.
        File::file_delete(temporary.c_str());
        return false;
    }
    return true;
}

// An exact search that respects case; the first match wins. A null or unknown name gives null,
// which the caller has to expect.
EditMenuItem::Callback find_edit_command(std::span<const CityEditCommand> table, const char* name) {
    for (const CityEditCommand& c : table)
        if (name && !std::strcmp(c.name, name)) return c.run;
    return nullptr;
}

// The editor's file dialog, between the system dialog's begin and end; the chosen path.
std::optional<std::string> editor_file_dialog(const FileDialogRequest& request) {
    begin_system_dialog();
    std::string chosen;
    // The dialog may change the current folder, while the editor uses relative ones such as
    // "CITY". The folder is therefore noted here and put back afterwards.
    const std::filesystem::path here = std::filesystem::current_path();
    const bool ok = platform_file_dialog(request, chosen);
    std::error_code ec;
    // Uses the form that reports through ec instead of throwing, so end_system_dialog is still
    // reached when the folder cannot be restored.
    std::filesystem::current_path(here, ec);
    end_system_dialog();
    // An accepted dialog with an empty path is treated like a cancelled one.
    if (!ok || chosen.empty()) return std::nullopt;
    return chosen;
}

FileDialogRequest editor_dialog_request(const char* title, const char* folder,
                               std::vector<std::pair<std::string, std::string>> filters) {
    FileDialogRequest r;
    // A std::string cannot be built from null, so a null title or folder becomes empty. The title
    // can come straight from a menu item's user pointer.
    r.title = title ? title : "";
    r.initial_folder = folder ? folder : "";
    r.filters = std::move(filters);
    return r;
}

// One refusal, naming the file.
void editor_refuse(const char* what, const std::string& path) {
    char text[600];
    std::snprintf(text, sizeof text, "%s: %s", path.c_str(), what);
    msg_box.show(text);
}


// ---- the height bitmap

bool read_height_bitmap(const uint8_t* data, size_t size, HeightBitmap& out, std::string& error) {
    // The two headers make 54 bytes. The size is tested before the first byte is touched, and the
    // fields read below end at byte 33, so they all lie inside a file that passes.
    constexpr size_t FILE_HEADER = 14, INFO_HEADER = 40;
    if (size < FILE_HEADER + INFO_HEADER || data[0] != 'B' || data[1] != 'M') {
        error = "not a bitmap";
        return false;
    }
    const uint32_t offset = read_u32(data + 10);
    const int32_t width = int32_t(read_u32(data + 18));
    const int32_t raw_height = int32_t(read_u32(data + 22));
    const uint16_t bits = uint16_t(data[28] | data[29] << 8);
    const uint32_t compression = read_u32(data + 30);
    if (bits != 8 && bits != 24 && bits != 32) {
        error = "the bitmap has " + std::to_string(bits) + " bits a pixel; 8, 24 or 32 are read";
        return false;
    }
    // Value 3 means the channels are described by masks. It is accepted for 32 bits a pixel, but
    // the masks are not read: the first byte of each pixel is taken as usual.
    if (compression != 0 && !(compression == 3 && bits == 32)) {
        error = "the bitmap is compressed";
        return false;
    }
    // Widened before the sign is turned, because the smallest 32-bit number has no positive
    // counterpart. The sign tells which row comes first in the file; it is dropped here, so the
    // rows keep the order in which they are stored.
    const int64_t height = raw_height < 0 ? -int64_t(raw_height) : raw_height;
    // These limits also bound the sums below: a row has at most 262140 bytes, and 65535 such rows
    // need more than 32 bits, hence the 64-bit types.
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
        error = "the bitmap's size is out of range";
        return false;
    }
    const int64_t bytes_per_pixel = bits / 8;
    // Bitmap rows are padded to a multiple of four bytes. Five pixels of 24 bits take 15 bytes,
    // and (15 + 3) / 4 * 4 gives 16.
    const int64_t row = (int64_t(width) * bytes_per_pixel + 3) / 4 * 4;
    // The offset is compared first, since size - offset is unsigned and would wrap round if the
    // offset lay past the end.
    if (offset > size || int64_t(size - offset) < row * height) {
        error = "the file does not hold the bitmap's pixels";
        return false;
    }
    out.width = width;
    out.height = int32_t(height);
    out.first_bytes.resize(size_t(width) * size_t(height));
    // Keeps one byte a pixel: the palette index at 8 bits, the blue channel at 24. The palette is
    // not consulted, so the picture should be grey with its index equal to its brightness.
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
            out.first_bytes[size_t(y * width + x)] = data[offset + size_t(y * row + x * bytes_per_pixel)];
    return true;
}

bool apply_height_bitmap(City& city, const HeightBitmap& image, float low, float high) {
    // Heights belong to corners, one more each way than cells: a city of 50 by 50 needs at least
    // 51 by 51 pixels. A larger image is used from its first column and row on and the rest is
    // ignored.
    if (image.width < city.width + 1 || image.height < city.height + 1) return false;
    // Byte 0 becomes low and 255 high, with a straight line between: from 10 to 20, byte 51 gives
    // 10 + 10 * 51 / 255 = 12. Low may be greater than high, which turns the relief over.
    for (int32_t r = 0; r <= city.height; ++r)
        for (int32_t c = 0; c <= city.width; ++c)
            city.get_corner(c, r)->height = low + (high - low) * float(image.at(c, r)) / 255.0f;
    return true;
}

// ---- view settings, flags and modes

void edit_enter_view_setting(EditMenuItem* item) {
    // The item's value chooses which float to edit, and the prompt starts from its current
    // content. Values without a case, 9 and 10 among them, return before a prompt appears.
    float* setting = nullptr;
    switch (item->value) {
    case 1:
        setting = &city_view.raise_radius; // the city's x step
        break;
    case 2:
        setting = &city_view.flatten_radius; // the city's y step
        break;
    case 3:
        setting = &city_view.rect_grid_step;
        break;
    case 4:
        setting = &city_view.rect_height;
        break;
    case 5:
        setting = &city_edit_state.place_decor_step;
        break;
    case 6:
        setting = &city_edit_state.city_decor_step;
        break;
    case 7:
        setting = &city_view.block_grid_step;
        break;
    case 8:
        setting = &city_view.storey_height;
        break;
    case 11:
        setting = &city_edit_state.setting_11;
        break;
    default:
        return;
    }
    if (const std::optional<float> v = ask_float("", format_float(*setting))) *setting = *v;
}

void edit_enter_view_byte(EditMenuItem* item) {
    if (item->value != 1) return;
    const std::optional<std::string> answer = editor_prompt("", format_int(city_edit_state.marker).c_str());
    // Only the low eight bits are kept: 300 is stored as 44.
    if (answer) city_edit_state.marker = uint8_t(std::atoi(answer->c_str()));
}

void edit_toggle_view_flag(EditMenuItem* item) {
    // Value 3 names no flag here and, like other unknown values, changes nothing. A flag holding
    // something other than 0 or 1 still becomes 0 on its first toggle.
    uint8_t* flag = item->value == 1   ? &city_edit_state.snap_x
                    : item->value == 2 ? &city_edit_state.snap_y
                    : item->value == 4 ? &city_edit_state.city_show
                    : item->value == 5 ? &city_edit_state.place_show
                                       : nullptr;
    if (flag) *flag = *flag ? 0 : 1;
}

void edit_set_city_view_mode(EditMenuItem* item) {
    city_view.set_mode(item->value & 0xff);
}

void edit_set_place_view_mode(EditMenuItem* item) {
    place_view.set_mode(item->value & 0xff);
}

// ---- terrain and city files

void edit_load_terrain_from_bmp(EditMenuItem* item) {
    const std::optional<std::string> path = editor_file_dialog(
        editor_dialog_request("(^_^) Load Terrain From Bmp (^_^)", "", {{"Bitmap (*.bmp)", "*.bmp"}}));
    if (!path) return;
    const std::optional<std::vector<uint8_t>> bytes = read_whole_file(*path);
    HeightBitmap image;
    // Stands for a file that could not be read. Once the bytes are there, read_height_bitmap puts
    // its own reason in its place.
    std::string error = "the file cannot be read";
    if (!bytes || !read_height_bitmap(bytes->data(), bytes->size(), image, error)) {
        editor_refuse(error.c_str(), *path);
        return;
    }
    City* city = nullptr;
    // A nonzero value makes a new city to fit the picture; 0 puts the heights into the city on
    // show.
    if (item->value != 0) {
        if (image.width < 2 || image.height < 2) {
            editor_refuse("the bitmap is too small for a city", *path);
            return;
        }
        // One cell less than pixels each way, so that the corner grid matches the image: 51 by 51
        // pixels make 50 by 50 cells. The smallest image let through, 2 by 2, makes a single cell.
        city = editor_blank_city(image.width - 1, image.height - 1, 1);
        if (city) city_view.set_city(city->city_id);
    } else {
        city = city_view.get_city();
        // Checked before the height prompts, so the player is not asked for numbers that could not
        // be used.
        if (city && (image.width < city->width + 1 || image.height < city->height + 1)) {
            editor_refuse("the bitmap is smaller than the city's corner grid", *path);
            return;
        }
        if (city) city_view.set_city(city->city_id);
    }
    if (!city) return;
    const std::optional<float> low = ask_float("Enter z for color 0", "0");
    if (!low) return;
    const std::optional<float> high = ask_float("Enter z for color 255", "255");
    if (!high) return;
    // The size can still fail here for a new city: when record 1 has a map of its own, the city
    // has the map's size and not the one asked for.
    if (!apply_height_bitmap(*city, image, *low, *high))
        editor_refuse("the bitmap is smaller than the city's corner grid", *path);
}

void edit_new_city(EditMenuItem*) {
    const std::optional<std::string> w = editor_prompt("Enter city width", "50");
    if (!w) return;
    const std::optional<std::string> h = editor_prompt("Enter city height", "50");
    if (!h) return;
    // Text that is not a number becomes 0 and is turned away by the test below, together with
    // negative sizes.
    const int32_t width = std::atoi(w->c_str()), height = std::atoi(h->c_str());
    if (width < 1 || height < 1) return;
    if (City* city = editor_blank_city(width, height, 1)) city_view.set_city(city->city_id);
}

void edit_load_city_file(EditMenuItem* item) {
    const char* title = static_cast<const char*>(item->user);
    const std::optional<std::string> path =
        editor_file_dialog(editor_dialog_request(title, "CITY\\", {{"CityFile (*.MAP)", "*.MAP"}}));
    if (!path) return;
    // CityFile::read takes a CityFileInfo, not a path, so the choice has to be matched to an entry
    // of the list.
    CityFileInfo* info = listed_city_file(*path);
    if (!info) {
        editor_refuse("the file is not one of the listed city files", *path);
        return;
    }
    // The value is a mask of file sections. Anything but -1 reads just those sections into the
    // city on show; -1 has every bit set and also means that a new city is made for the file.
    if (item->value != -1) {
        City* city = city_view.get_city();
        if (!city) return;
        CityFile::read(*info, city, item->value);
        city_view.refresh(255);
        return;
    }
    // A blank city needs a record: the first one when no record's name begins the file's.
    const int32_t record = city_res.find_prefix(file_part(info->path).c_str());
    City* city = editor_blank_city(info->width, info->height, record ? record : 1);
    if (!city) return;
    // The city is filled before the view is given it, so the view starts with the finished
    // content.
    CityFile::read(*info, city, -1);
    city_view.set_city(city->city_id);
}

void edit_save_city_file(EditMenuItem*) {
    City* city = city_view.get_city();
    if (!city) return;
    std::error_code ec;
    // The dialog opens in this folder, so it should exist. An error, kept in ec, does not stop the
    // command, as the player may choose another folder.
    std::filesystem::create_directories("CITY", ec);
    FileDialogRequest r = editor_dialog_request("(^_^) Save CityFile (^_^)", "CITY\\", {{"CityFile (*.MAP)", "*.MAP"}});
    r.save = true;
    r.default_extension = "MAP";
    const std::optional<std::string> path = editor_file_dialog(r);
    if (!path) return;
    // CityFile::write takes its target from a CityFileInfo, so an entry is added to carry the
    // chosen path. This happens after the dialog, and a cancelled save adds nothing to the list.
    const int32_t n = city_file_array.add(nullptr);
    CityFileInfo* info = city_file_array.get(n);
    if (!info) return;
    std::snprintf(info->path, sizeof info->path, "%s", path->c_str());
    CityFile::write(*info, city);
    // Comes after the write, when the new file is already on disk.
    city_file_array.scan();
}

void edit_camera_overview(EditMenuItem*) {
    city_view.goto_city_overview(false);
}

void edit_camera_default(EditMenuItem*) {
    city_view.goto_default_camera(false);
}

// ---- decor

DecorInfo* editor_decor_model_dialog(char* folder_memory, size_t folder_size) {
    // The caller owns the folder buffer: an empty one means the default folder, and after a choice
    // it holds the chosen folder for the next call. A cancelled dialog leaves it as it was.
    const std::optional<std::string> path = editor_file_dialog(editor_dialog_request(
        "(^_^) Load SMO / BDM (^_^)", folder_memory[0] ? folder_memory : "MODEL\\EXTERIOR\\DECOR\\",
        {{"SMO (*.SMO)", "*.SMO"}, {"Building Mesh (*.BDM)", "*.BDM"}}));
    if (!path) return nullptr;
    const size_t cut = path->find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? "" : path->substr(0, cut + 1);
    std::snprintf(folder_memory, folder_size, "%s", folder.c_str());
    // The sub-folder: the chosen folder under the current one.
    std::string sub = folder;
    const std::string here = std::filesystem::current_path().string() + "/";
    // rfind from position 0 tests whether the text begins with the current folder. With "/game/"
    // as that folder, "/game/MODEL/X/" shrinks to "MODEL/X/" and becomes "MODEL\X\" on the next
    // line. A folder elsewhere keeps its full path.
    if (sub.rfind(here, 0) == 0) sub = sub.substr(here.size());
    std::replace(sub.begin(), sub.end(), '/', '\\');
    const std::string name = stem_part(*path);
    // A model already listed under that name and folder is used again; otherwise it is loaded. No
    // reference is added here: a caller that keeps the pointer does that itself, as
    // edit_choose_decor_model does.
    DecorInfo* model = decor_info_array.find(name.c_str(), sub.c_str());
    return model ? model : decor_info_array.get_or_load(name.c_str(), sub.c_str(), 1);
}

void edit_choose_decor_model(EditMenuItem* item) {
    CityEditState& st = city_edit_state;
    DecorInfo* model = editor_decor_model_dialog(st.model_folder, sizeof st.model_folder);
    if (!model) return;
    // The city view keeps the city's placement model here; the place view its own, with the
    // preview its decor mode moves about.
    DecorInfo*& placed = item->value == 0 ? st.city_placement_model : place_view.decor_model;
    // The same model again needs no work, and leaving here keeps its reference count as it was.
    if (model == placed) return;
    // The preview shows the new model where the old one stood, turned and sized as it was. The
    // old model owns the old preview: the preview goes before the model is released, which may
    // free it.
    Actor* old = item->value == 0 ? nullptr : place_view.decor_preview;
    D3DVECTOR at{0, 0, 0};
    float yaw = 0, scale = 1;
    if (old) {
        // Position, yaw and scale are copied before delete_actor, after which the old actor must
        // not be read.
        at = old->get_position();
        yaw = old->get_yaw(), scale = old->scale;
        place_view.delete_actor(old);
        place_view.decor_preview = nullptr;
    }
    // The two models differ at this point, so releasing the old one cannot take the reference of
    // the new one.
    if (placed) decor_info_array.release(placed);
    placed = model;
    decor_info_array.add_ref(model);
    if (!old) return;
    // A model without a mesh is still kept as the placement model; there is just no preview, and
    // the pointer stays null.
    if (ActorDef* mesh = model->get_mesh()) {
        Actor* preview = place_view.add_actor(mesh, OBJ_DECOR_GHOST, model);
        preview->set_position(at);
        preview->set_yaw(yaw);
        preview->set_scale(scale);
        place_view.decor_preview = preview;
    }
}

// The place view's decor preview takes the angle and height with the values its decor mode
// starts a preview with; the city view shows no preview, so the city's values are only kept.
void edit_enter_decor_angle(EditMenuItem* item) {
    const DecorTarget t = decor_target(item);
    Actor* preview = item->value == 0 ? nullptr : place_view.decor_preview;
    float& yaw = item->value == 0 ? city_edit_state.city_placement_yaw : place_view.decor_preview_yaw;
    // The city needs only to be there, since its angle is merely stored. The place view also needs
    // a preview to turn.
    if (!t.exists() || (item->value != 0 && !preview)) return;
    // The preview's own yaw is offered when there is one, in case it differs from the stored
    // value. Angles are kept in radians and shown in degrees.
    const float current = preview ? preview->get_yaw() : yaw;
    const std::optional<float> v = ask_float("Enter rotation angle", format_float(current / DEGREE));
    if (!v) return;
    yaw = *v * DEGREE;
    if (preview) preview->set_yaw(yaw);
}

void edit_enter_decor_height(EditMenuItem* item) {
    const DecorTarget t = decor_target(item);
    Actor* preview = item->value == 0 ? nullptr : place_view.decor_preview;
    float& z = item->value == 0 ? city_edit_state.city_placement_height : place_view.decor_preview_height;
    if (!t.exists() || (item->value != 0 && !preview)) return;
    const std::optional<float> v = ask_float("Enter z", format_float(z));
    if (!v) return;
    z = *v;
    if (preview) {
        // Only z is replaced; x and y are read back so the preview stays where it stands.
        D3DVECTOR at = preview->get_position();
        at.z = z;
        preview->set_position(at);
    }
}

void edit_delete_all_decor(EditMenuItem* item) {
    const DecorTarget t = decor_target(item);
    // An empty list returns before the question, so the player is not asked about nothing.
    if (!t.exists() || t.count() == 0) return;
    if (!msg_box.ask("Do you want to delete all the objects?", nullptr, 0, MBA_NO)) return;
    // Counting down keeps the positions still to be visited valid when a deletion shortens the
    // list. The actor goes before the record, which holds its id.
    for (int32_t i = t.count(); i >= 1; --i) {
        Decor* d = t.get(i);
        if (!d) continue;
        delete_decor_actor(t, *d);
        decor_array.del(d->decor_id);
    }
    if (t.city) city_view.refresh(128);
}

void edit_delete_selected_decor(EditMenuItem* item) {
    const DecorTarget t = decor_target(item);
    if (!t.exists()) return;
    // The count is reported even when nothing was selected, as "0 decor(s) deleted."
    int32_t deleted = 0;
    for (int32_t i = t.count(); i >= 1; --i) {
        Decor* d = t.get(i);
        if (!d || !d->selected) continue;
        delete_decor_actor(t, *d);
        decor_array.del(d->decor_id);
        ++deleted;
    }
    editor_status("%d decor(s) deleted.", deleted);
}

void edit_deselect_decor(EditMenuItem* item) {
    const DecorTarget t = decor_target(item);
    each_selected(t, [&](Decor& d) {
        // Besides clearing the mark, the actor is dropped. The decor's actor_id is then 0, so what
        // was on show for the selected state does not linger.
        d.selected = 0;
        delete_decor_actor(t, d);
    });
}

void edit_set_decor_texture(EditMenuItem* item) {
    const DecorTarget t = decor_target(item);
    Decor* last = nullptr;
    bool same = true;
    each_selected(t, [&](Decor& d) {
        // The first decor visited, the last selected one in the list, is the measure for the
        // others. One with a different model clears the flag, because a texture name taken from
        // one mesh need not occur in another.
        if (!last)
            last = &d;
        else if (d.model != last->model)
            same = false;
    });
    if (!last) return;
    if (!same) {
        editor_status("Not all selected decor use the same file, unable to change texture~!!");
        return;
    }
    // The names are read from the actor on show. A decor without one yields an empty list, and the
    // command ends below.
    Actor* actor = last->actor_id ? BaseView::get_actor(last->actor_id) : nullptr;
    const std::vector<std::string> textures = actor ? decor_texture_names(*actor) : std::vector<std::string>{};
    if (textures.empty()) return;
    std::vector<std::pair<std::string, std::string>> filters;
    // The dialog's file-type list serves as the list of replaceable textures: each name is an
    // entry, and each entry accepts every file.
    for (const std::string& name : textures)
        filters.emplace_back(name, "*.*");
    const std::optional<std::string> path =
        editor_file_dialog(editor_dialog_request("(^_^) Set Texture for Object (^_^)", "TEXTURE\\", filters));
    if (!path) return;
    // The dialog starts on its first entry, which stays the one the player left selected.
    const std::string old_texture = textures.front(), new_texture = stem_part(*path);
    // The override belongs to the decor, not to the shared model, so unselected decors of the same
    // model are not given it. Dropping the actor keeps the one with the old texture from staying
    // on show.
    each_selected(t, [&](Decor& d) {
        d.set_texture_override(old_texture.c_str(), new_texture.c_str());
        delete_decor_actor(t, d);
    });
}

void edit_enter_shadow_width(EditMenuItem* item) {
    set_selected_shadow(item, "Enter Shadow Width", &DecorInfo::shadow_width);
}

void edit_enter_shadow_depth(EditMenuItem* item) {
    // The prompt speaks of height, but the number goes into the model's shadow_depth.
    set_selected_shadow(item, "Enter Shadow Height", &DecorInfo::shadow_depth);
}

void edit_clear_decor_shadow(EditMenuItem* item) {
    // Clears the id on the shared model, so other decors of that model are affected as well.
    // Shadow width and depth keep their values. Without a target the loop simply does not run.
    each_selected(decor_target(item), [](Decor& d) {
        if (d.model) d.model->shadow_id = 0;
    });
}

// ---- visibility, city boxes, emitters, boundary planes and lights

void edit_toggle_object_visibility(EditMenuItem* item) {
    for (const TypeGroup& g : type_groups()) {
        if (g.value != item->value) continue;
        // The first type decides for the whole group, which brings a mixed group back in step: if
        // type 1 is visible and 20 hidden, all four types of group 1 become hidden.
        const uint8_t shown = city_view.type_visible[g.types.front()] ? 0 : 1;
        for (int32_t type : g.types)
            city_view.type_visible[type] = shown;
        editor_status("%s %s", item->caption, shown ? "shown" : "hidden");
        return;
    }
}

void edit_delete_selected_city_boxes(EditMenuItem*) {
    City* city = city_view.get_city();
    if (!city) return;
    // CityBoxArray::del takes the id out of the very list being walked. Going down, a removal
    // touches only positions that have already been visited.
    for (int32_t i = city->city_box_ids.count; i >= 1; --i)
        if (CityBox* box = city->get_city_box(i); box && box->marked) city_box_array.del(box->box_id);
}

void edit_delete_all_city_boxes(EditMenuItem*) {
    City* city = city_view.get_city();
    if (!city) return;
    // Downwards for the same reason as with the marked boxes. Unlike the deletion of all decor or
    // all lights, this asks no question.
    for (int32_t i = city->city_box_ids.count; i >= 1; --i)
        if (CityBox* box = city->get_city_box(i)) city_box_array.del(box->box_id);
}

void edit_set_emitter_kind(EditMenuItem* item) {
    // Remembered even when no city is on show; only the change to the selected emitters needs one.
    city_edit_state.emitter_kind = int16_t(item->value);
    City* city = city_view.get_city();
    if (!city) return;
    for (int32_t i = city->get_walker_emitter_count(); i >= 1; --i)
        if (WalkerEmitter* e = city->get_walker_emitter(i); e && e->selected) e->kind = uint8_t(item->value);
}

void edit_enter_emitter_value(EditMenuItem*) {
    if (const std::optional<std::string> answer =
            editor_prompt("", format_int(city_edit_state.emitter_number).c_str()))
        city_edit_state.emitter_number = int16_t(std::max(0, std::atoi(answer->c_str())));
    // The stored number goes to the selected emitters whether or not an answer came.
    City* city = city_view.get_city();
    if (!city) return;
    for (int32_t i = city->get_walker_emitter_count(); i >= 1; --i)
        if (WalkerEmitter* e = city->get_walker_emitter(i); e && e->selected)
            e->capacity_weight = city_edit_state.emitter_number;
}

void edit_add_clip_plane(EditMenuItem*) {
    City* city = city_view.get_city();
    View3D* view = city_view.view3d;
    if (!city || !view) return;
    // The plane is placed by the camera, not the mouse: the middle of the screen picks its point,
    // at 1024 by 768 the pixel 512, 384. If no ground is hit there, no plane is made.
    const int32_t sx = cur_display_mode.width / 2, sy = cur_display_mode.height / 2;
    float gx = 0, gy = 0;
    if (!city_view.pick_ground_point(sx, sy, &gx, &gy, 0.0f)) return;
    int32_t vx = 0, vy = 0;
    view->screen_to_view(sx, sy, &vx, &vy);
    D3DVECTOR ray[2];
    view->unproject(float(vx), float(vy), ray);
    // The direction from the first ray point to the second becomes the normal, so the plane passes
    // through the ground point at right angles to the line of sight.
    D3DVECTOR normal{ray[1].x - ray[0].x, ray[1].y - ray[0].y, ray[1].z - ray[0].z};
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // Two equal ray points have no direction, and dividing by the length would fail.
    if (length <= 0) return;
    normal.x /= length, normal.y /= length, normal.z /= length;
    PlaneEq plane;
    plane_eq_from_point_normal(plane, D3DVECTOR{gx, gy, 0.0f}, normal);
    city->mouse_limit_planes.add_unique(&plane);
    city_edit_state.current_plane = int16_t(city->mouse_limit_planes.count);
    editor_status("A new boundary plane is created.");
}

void edit_delete_clip_plane(EditMenuItem*) {
    City* city = city_view.get_city();
    if (!city) return;
    DynArray& planes = city->mouse_limit_planes;
    const int32_t at = city_edit_state.current_plane;
    // Positions count from 1 and 0 stands for no plane, so this test covers both an empty choice
    // and one past the end.
    if (at < 1 || at > planes.count) return;
    planes.remove_at(at);
    // The choice stays at the same position or falls back to the new last one: of three planes,
    // deleting the second leaves 2 chosen, and deleting the third also gives 2. The empty list is
    // handled apart because std::clamp needs its lower limit not above the upper one.
    city_edit_state.current_plane = int16_t(planes.count == 0 ? 0 : std::clamp(at, 1, planes.count));
    editor_status("The selected boundary plane is deleted.");
}

// The light commands the city and the scene editor share: the selected light of a scene.
namespace {
// A missing scene gives null, which the functions below take as no light selected.
Light* selected_light_of(Scene* scene, int32_t selected) {
    return scene ? scene->get_light(selected) : nullptr;
}

void enter_light_value(Light* light, int32_t value) {
    // Titles and field pointers run in the same order, and value 1 to 7 picks index 0 to 6. A new
    // field needs an entry in both and a wider range test. Numbers are stored as typed: the
    // direction gets no conversion from degrees, unlike the decor angle.
    static const char* const TITLES[] = {"Enter pos_x", "Enter pos_y", "Enter pos_z",     "Enter h_dir",
                                         "Enter v_dir", "Enter radius", "Enter brightness"};
    if (!light || value < 1 || value > 7) return;
    float* fields[] = {&light->position[0], &light->position[1], &light->position[2], &light->heading,
                       &light->tilt,        &light->range,       &light->intensity};
    float& field = *fields[value - 1];
    if (const std::optional<float> v = ask_float(TITLES[value - 1], format_float(field))) {
        field = *v;
        light->set_changed();
    }
}

void choose_light_colour(Light* light) {
    if (!light) return;
    // Packs the fourth byte on top, then the first three in order: {1, 2, 3, 255} becomes
    // 0xff010203. The casts come before the shifts so that a high top byte does not run into the
    // sign of an int.
    const uint32_t current = uint32_t(light->colour[3]) << 24 | uint32_t(light->colour[0]) << 16 |
                             uint32_t(light->colour[1]) << 8 | light->colour[2];
    const std::optional<uint32_t> chosen = editor_choose_colour(current);
    if (!chosen) return;
    // Unpacks in the same order as above; the two must be changed together.
    light->colour[0] = uint8_t(*chosen >> 16);
    light->colour[1] = uint8_t(*chosen >> 8);
    light->colour[2] = uint8_t(*chosen);
    light->colour[3] = uint8_t(*chosen >> 24);
    light->set_changed();
}
} // namespace

void edit_enter_city_light_value(EditMenuItem* item) {
    // The city's selected light is kept in the editor state, while the interior's is kept in the
    // place view itself.
    enter_light_value(selected_light_of(city_view.get_scene(), city_edit_state.selected_light), item->value);
}

void edit_choose_city_light_colour(EditMenuItem*) {
    choose_light_colour(selected_light_of(city_view.get_scene(), city_edit_state.selected_light));
}

// The interior's lights: the scene the place view shows and the light its light tool selected.
void edit_set_light_kind(EditMenuItem* item) {
    // Stored in the view only; lights already in the scene keep their kind.
    place_view.light_kind = item->value;
}

void edit_delete_light(EditMenuItem*) {
    Scene* scene = place_view.get_scene();
    Light* light = selected_light_of(scene, place_view.selected_light);
    // A null scene also gives a null light, so this one test covers the use of scene below.
    if (!light) return;
    scene->remove_light(light);
    // The index named the removed light, so it is reset and later commands do not act on another
    // light in its place.
    place_view.selected_light = -1;
}

void edit_delete_all_lights(EditMenuItem*) {
    Scene* scene = place_view.get_scene();
    if (!scene || scene->get_light_count() == 0) return;
    if (!msg_box.ask("Do you want to delete all the lights in this scene?", nullptr, 0, MBA_NO)) return;
    scene->clear_lights();
    place_view.selected_light = -1;
}

void edit_enter_place_light_value(EditMenuItem* item) {
    enter_light_value(selected_light_of(place_view.get_scene(), place_view.selected_light), item->value);
}

void edit_choose_place_light_colour(EditMenuItem*) {
    choose_light_colour(selected_light_of(place_view.get_scene(), place_view.selected_light));
}

// ---- the shadow pickers

namespace {
// Left and top edge of the overview picture on screen, in pixels, used for both directions.
constexpr int32_t OVERVIEW_AT = 40;
constexpr uint32_t PICKER_FRAME = 0xff646400; // 0xff006464, red in the low byte

// Draws a frame round every shadow record, then looks at the mouse. Returns 0 without a target or
// a button press, and 1 once a press has been dealt with, whether or not it hit a shadow.
int32_t pick_shadow(const EditMenu& menu, const DecorTarget& t) {
    if (!t.exists()) return 0;
    const float scale = menu.overview_scale;
    // Turns a record's rectangle into screen pixels: at scale 0.5 a left edge of 100 becomes 50 +
    // 40 = 90. Drawing and hit test both use it, so the frame seen is the area that reacts.
    auto scaled = [&](const ShadowInfo& s, int32_t r[4]) {
        r[0] = int32_t(float(s.left) * scale) + OVERVIEW_AT, r[1] = int32_t(float(s.top) * scale) + OVERVIEW_AT;
        r[2] = int32_t(float(s.right) * scale) + OVERVIEW_AT, r[3] = int32_t(float(s.bottom) * scale) + OVERVIEW_AT;
    };
    for (int32_t n = 1; n <= int32_t(shadow_res.rec_count); ++n) {
        int32_t r[4];
        scaled(*shadow_res[n], r);
        view_2d.draw_frame(r[0], r[1], r[2], r[3], PICKER_FRAME, 1, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0.0f);
    }
    if (view_2d.can_render()) view_2d.render();
    // Without a picture the sizes are 0 and the click area below runs from 40 to 39, which is
    // empty.
    const int32_t w = menu.overview ? menu.overview->width : 0, h = menu.overview ? menu.overview->height : 0;
    const InputDevice& in = input_device;
    // A press outside the picture, or the right button, gives 1 and changes nothing, which works
    // as a cancel.
    if (!in.is_pressed_in_area(OVERVIEW_AT, OVERVIEW_AT, OVERVIEW_AT - 1 + w, OVERVIEW_AT - 1 + h, BUTTON_LEFT))
        return in.is_button_down(BUTTON_LEFT) || in.is_button_down(BUTTON_RIGHT) ? 1 : 0;
    // The search goes on after a hit, so where frames overlap the record with the highest position
    // is written last and stays. The edges belong to the frame.
    for (int32_t n = 1; n <= int32_t(shadow_res.rec_count); ++n) {
        int32_t r[4];
        scaled(*shadow_res[n], r);
        if (in.mouse_x < r[0] || in.mouse_x > r[2] || in.mouse_y < r[1] || in.mouse_y > r[3]) continue;
        // What is stored is the record's own number, not its position n, and it goes to the model
        // that the decors share.
        each_selected(t, [&](Decor& d) {
            if (d.model) d.model->shadow_id = int16_t(shadow_res[n]->number);
        });
    }
    return 1;
}
} // namespace

// No menu item comes with this call, so the target is set here instead of being read from an
// item's value. Picture and scale come from the city's own menu.
int32_t edit_pick_shadow_city() {
    DecorTarget t;
    t.city = city_view.get_city();
    t.view = &city_view;
    return pick_shadow(city_edit_menu, t);
}

int32_t edit_pick_shadow_place() {
    DecorTarget t;
    t.place = place_view.get_place();
    t.view = &place_view;
    return pick_shadow(place_edit_menu, t);
}

// ---- the table

std::span<const CityEditCommand> city_edit_commands() {
    // The names are the keys by which find_city_edit_command finds a command, so a renamed entry
    // is no longer found under its old name. The table is static, which keeps the returned span
    // valid after the call.
    static const CityEditCommand table[] = {
        {"edit_enter_view_setting", edit_enter_view_setting},
        {"edit_enter_view_byte", edit_enter_view_byte},
        {"edit_toggle_view_flag", edit_toggle_view_flag},
        {"edit_set_city_view_mode", edit_set_city_view_mode},
        {"edit_set_place_view_mode", edit_set_place_view_mode},
        {"edit_load_terrain_from_bmp", edit_load_terrain_from_bmp},
        {"edit_new_city", edit_new_city},
        {"edit_load_city_file", edit_load_city_file},
        {"edit_save_city_file", edit_save_city_file},
        {"edit_camera_overview", edit_camera_overview},
        {"edit_camera_default", edit_camera_default},
        {"edit_choose_decor_model", edit_choose_decor_model},
        {"edit_enter_decor_angle", edit_enter_decor_angle},
        {"edit_enter_decor_height", edit_enter_decor_height},
        {"edit_delete_all_decor", edit_delete_all_decor},
        {"edit_delete_selected_decor", edit_delete_selected_decor},
        {"edit_deselect_decor", edit_deselect_decor},
        {"edit_set_decor_texture", edit_set_decor_texture},
        {"edit_enter_shadow_width", edit_enter_shadow_width},
        {"edit_enter_shadow_depth", edit_enter_shadow_depth},
        {"edit_clear_decor_shadow", edit_clear_decor_shadow},
        {"edit_toggle_object_visibility", edit_toggle_object_visibility},
        {"edit_delete_selected_city_boxes", edit_delete_selected_city_boxes},
        {"edit_delete_all_city_boxes", edit_delete_all_city_boxes},
        {"edit_set_emitter_kind", edit_set_emitter_kind},
        {"edit_enter_emitter_value", edit_enter_emitter_value},
        {"edit_add_clip_plane", edit_add_clip_plane},
        {"edit_delete_clip_plane", edit_delete_clip_plane},
        {"edit_enter_city_light_value", edit_enter_city_light_value},
        {"edit_choose_city_light_colour", edit_choose_city_light_colour},
        {"edit_set_light_kind", edit_set_light_kind},
        {"edit_delete_light", edit_delete_light},
        {"edit_delete_all_lights", edit_delete_all_lights},
        {"edit_enter_place_light_value", edit_enter_place_light_value},
        {"edit_choose_place_light_colour", edit_choose_place_light_colour},
        {"edit_replace_decor_model", edit_replace_decor_model},
        {"edit_merge_decor_to_smo", edit_merge_decor_to_smo},
        // Slots kept empty, and the one that only reads its value.
        {"edit_empty_1", empty_command},
        {"edit_empty_2", empty_command},
        {"edit_empty_3", empty_command},
        {"edit_empty_4", empty_command},
        {"edit_empty_5", empty_command},
        {"edit_empty_6", empty_command},
        {"edit_read_value", read_value_only},
    };
    return table;
}

// Returns null for a name the table does not hold, so the result must be tested before it is
// called.
EditMenuItem::Callback find_city_edit_command(const char* name) {
    return find_edit_command(city_edit_commands(), name);
}
