#pragma once
// The conversation box of the campaign and tutorial scripts, global `dialog_system`: one
// spoken line typed out letter by letter at the bottom left of the screen, optionally with
// choices the player picks with the mouse. The views give it their input and draw passes.
#include "script/DialogList.h"

#include <cstdint>

class BmpRes;
class DialogEntry;
class Texture;

class DialogSystem {
public:
    using Clock = uint32_t (*)();
    static Clock clock; // of the continue mark's steps; tests put their own in

    static constexpr int16_t BASE_WIDTH = 400;
    static constexpr int16_t BASE_HEIGHT = 150;
    static constexpr float TYPE_SPEED = 40; // characters a second
    static constexpr uint32_t TEXTURE_KEEP_MS = 10000;
    // Layer flags of `disp`.
    static constexpr uint8_t DRAW_BITMAPS = 1, DRAW_TEXTS = 4;

    uint8_t initialized = 0;
    uint8_t clicked = 0;     // this frame brought a click or a space press
    uint8_t space_taken = 0; // the held space bar has counted already
    // A click came while every line stood typed out: it ends the waiting script's line even
    // when that script runs in a later frame. Kept until the box's lines change.
    uint8_t finish_click = 0;
    float type_speed = TYPE_SPEED;
    DialogList* dialogs = nullptr; // made by the first add
    uint32_t last_shown_time = 0;  // frame time of the last frame drawn with a slot; 0 none
    Texture* frame_texture = nullptr;
    BmpRes* bitmap_set = nullptr; // not owned
    int16_t x = 15, y = 0, width = BASE_WIDTH, height = BASE_HEIGHT;
    uint8_t mark_frame = 1;
    uint32_t mark_time = 0;
    // The compiled script whose built-ins filled the box; it goes with that script. Null when
    // no script owns it.
    const void* script_owner = nullptr;

    DialogSystem() = default;
    DialogSystem(const DialogSystem&) = delete;
    DialogSystem& operator=(const DialogSystem&) = delete;
    ~DialogSystem() { deinit(); }

    void init();
    void deinit();

    // The speaker's unit id, the text, and the text's rectangle in the box (x1 = -1 for the
    // default one); the new dialog's index.
    int32_t add_dialog(int32_t unit_id, const char* text, int16_t x1 = -1, int16_t y1 = 0, int16_t x2 = 0,
                       int16_t y2 = 0);
    // A choice under that dialog; its index among the dialog's choices, 0 without the dialog.
    int32_t add_choice(int32_t dialog, const char* text, uint8_t visible, int16_t x1 = -1, int16_t y1 = 0,
                       int16_t x2 = 0, int16_t y2 = 0);
    void del_dialog(int32_t dialog);
    void del_all_dialog();
    DialogEntry* get_dialog(int32_t i) const;
    // Slots, emptied ones included; 0 without a list.
    int32_t get_dialog_count() const { return dialogs ? dialogs->size() : 0; }
    int32_t get_choice(int32_t dialog) const;
    // True once a click came after every line was typed out (two clicks for a line still
    // being typed: the first reveals it).
    bool is_finished() const;
    // True once the player picked a choice of the dialog (or at a click when it has none).
    // The pick is taken by the input pass of the frame it happens in and kept in the dialog,
    // since the waiting script may not run in that frame.
    bool is_choice_made(int32_t dialog);

    // The box now belongs to a script: when that script ends or is freed, its dialogs go.
    void set_script_owner(const void* script) { script_owner = script; }
    // A script ended or is being freed: its dialogs, if the box still holds them, are deleted.
    void release_script(const void* script);

    // The input pass; 1 when it used the input.
    int32_t detect();
    // The draw pass of the layers in `flags`.
    void disp(uint8_t flags);
    void layout();

    // The top edge the box starts from: higher in the city view, over its bottom bar.
    static int16_t base_y();
    // The mouse rectangle of a choice, inclusive.
    void choice_hover_rect(const DialogEntry& choice, int32_t* x1, int32_t* y1, int32_t* x2,
                           int32_t* y2) const;

private:
    // Word-wrapped height of a text at a width in the text font, 4 pixels between lines.
    static int16_t wrapped_height(const char* text, int16_t wrap_width);
    void draw_frame(int32_t name_width) const;
    void draw_choices(DialogEntry& entry, uint8_t flags);
    // A left press of this frame on one of the dialog's clickable choices is kept as its pick.
    void take_choice(DialogEntry& entry);
};

extern DialogSystem dialog_system;
// The bitmap set "DLGSYS" of the box's frame, choice bar and continue mark.
extern BmpRes dialog_system_res;
