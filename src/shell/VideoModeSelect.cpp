/*
 * Picks an adapter number and mode number for full screen, first from the game options and failing
 * that by putting one mode to the player in an OK/Cancel box. Both routes walk the adapter's modes
 * and keep those whose size has a row in the display-mode table and whose format yields a usable
 * back buffer. The graphics device must already exist: the listing and the selection return 0
 * without it, and the helpers that query modes and descriptions rely on that check. The caller's
 * adapter and mode are written only when the selection returns 1.
 */
#include "shell/VideoModeSelect.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "core/TxtRes.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxSystem.h"
#include "render/FormatTables.h"
#include "render/Sys3D.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
constexpr int MAX_ADAPTERS = 16;
constexpr int MAX_LISTED = 64;
// Searched in this order; the last mode found wins.
constexpr uint32_t search_formats[] = {GFX_FMT_X8R8G8B8, GFX_FMT_A8R8G8B8, GFX_FMT_A2R10G10B10,
                                       GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5, GFX_FMT_R5G6B5};

// `adapter` and `mode` mean something only once `found` is set, because 0 is also a valid number
// for both.
struct Selection {
    uint32_t adapter = 0;
    uint32_t mode = 0;
    bool found = false;
};

// Every mode of `adapter` in the search formats that passes `accept`; the last one wins.
template <class Accept> void search_modes(uint32_t adapter, Selection& selection, Accept accept) {
    for (uint32_t format : search_formats) {
        const uint32_t count = sys3d.d3d->get_adapter_mode_count(adapter, format);
        for (uint32_t i = 0; i < count; ++i) {
            GfxDisplayMode m = {};
            if (sys3d.d3d->enum_adapter_modes(adapter, format, i, &m) != GFX_OK) continue;
            // The cheap test on the mode runs first, so the back buffer question is asked only for
            // modes that match.
            if (accept(m, format) && is_format_usable(adapter, format)) {
                selection.adapter = adapter;
                selection.mode = i;
                selection.found = true;
            }
        }
    }
}

std::string adapter_description(uint32_t adapter) {
    GfxAdapterIdentifier id = {};
    if (sys3d.d3d->get_adapter_identifier(adapter, 0, &id) != GFX_OK) return std::string();
    // A description that fills the whole buffer would have no terminator, so the last byte is
    // forced to zero before the text is copied into the string.
    id.description[sizeof id.description - 1] = 0;
    return id.description;
}
} // namespace

int32_t video_mode_row(int32_t width, int32_t height) {
    // Callers treat a negative row as "not offered", so this one test keeps 640-wide modes out of
    // both the list and the options match.
    if (width == 640) return -1;
    for (int32_t row = 0; row < DISPLAY_MODE_COUNT; ++row) {
        const DisplayMode* m = get_display_mode(row);
        if (m && m->width == width && m->height == height) return row;
    }
    return -1;
}

int32_t format_bits(uint32_t format) {
    return format_color_bits(format);
}

int32_t is_format_usable(uint32_t adapter, uint32_t format) {
    const uint32_t back_buffer = sys3d.choose_back_buffer_format(adapter, format, 0);
    return back_buffer != 0 && format_bits(back_buffer) != 0;
}

int32_t list_video_modes(uint32_t adapter, VideoModeChoice* out, int32_t max) {
    if (!sys3d.d3d) return 0;
    int32_t n = 0;
    const uint32_t count = sys3d.d3d->get_adapter_mode_count(adapter, GFX_FMT_X8R8G8B8);
    // Testing `n` before each entry keeps writes inside `out`; a `max` of 0 or less writes
    // nothing.
    for (uint32_t i = 0; i < count && n < max; ++i) {
        GfxDisplayMode m = {};
        if (sys3d.d3d->enum_adapter_modes(adapter, GFX_FMT_X8R8G8B8, i, &m) != GFX_OK) continue;
        const int32_t row = video_mode_row(int32_t(m.width), int32_t(m.height));
        if (row < 0 || !is_format_usable(adapter, GFX_FMT_X8R8G8B8)) continue;
        VideoModeChoice& c = out[n++];
        std::snprintf(c.text, sizeof c.text, "%s",
                      text_format("%1d x %2d x %3d %4z%4?{Hz|}", int32_t(m.width), int32_t(m.height),
                                  format_bits(GFX_FMT_X8R8G8B8), int32_t(m.refresh_rate)));
        c.mode = i;
        c.row = row;
    }
    return n;
}

int32_t select_video_mode(void*, void*, uint32_t* adapter, uint32_t* mode) {
    if (!sys3d.d3d) return 0;
    const uint32_t adapters = std::min<uint32_t>(sys3d.d3d->get_adapter_count(), MAX_ADAPTERS);
    if (adapters == 0) return 0;

    Selection selection;
    search_modes(0, selection, [](const GfxDisplayMode& m, uint32_t) {
        return video_mode_row(int32_t(m.width), int32_t(m.height)) == current_display_mode;
    });

    // The mode the options name, when a screen set-up beside the game asks for it.
    if (misc.is_file_exist("OPTION.DAT")) {
        Selection named = selection;
        // The copy carries over the result of the first search. Without clearing the flag, that
        // earlier result would pass for a match with the options.
        named.found = false;
        search_modes(selection.adapter, named, [](const GfxDisplayMode& m, uint32_t format) {
            return int32_t(m.width) == game_option.display_width &&
                   int32_t(m.height) == game_option.display_height &&
                   int32_t(m.refresh_rate) == game_option.display_refresh &&
                   format_bits(format) == game_option.display_bits &&
                   video_mode_row(int32_t(m.width), int32_t(m.height)) >= 0;
        });
        if (named.found) {
            *adapter = named.adapter;
            *mode = named.mode;
            return 1;
        }
    }

    // The player's choice: the mode list with 1024 x 768 offered first.
    VideoModeChoice list[MAX_LISTED];
    const int32_t listed = list_video_modes(selection.adapter, list, MAX_LISTED);
    if (listed == 0) return 0;
    int32_t offered = 0;
    // Walking down leaves the lowest matching index: with matches at 5 and 3, `offered` ends at 3.
    // With no match it stays 0, the first entry.
    for (int32_t i = listed - 1; i >= 0; --i) {
        if (list[i].row == current_display_mode) offered = i;
    }
    const std::string question = "Select Device and Video Mode\n\n" + adapter_description(selection.adapter) +
                                 "\n" + list[offered].text;
    // Cancelling returns before the outputs are touched, so the caller's values stay as they were.
    if (!msg_box.ask(question.c_str(), nullptr, MBT_OK_CANCEL)) return 0;
    *adapter = selection.adapter;
    *mode = list[offered].mode;
    return 1;
}
