#pragma once
// One line of a conversation or one choice under it, as the conversation box and the
// script dialog box show it: the speaker, the text revealed so far, its rectangle inside
// the box, and the choices with the one the player picked.
#include "core/FixedStr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DialogEntry {
public:
    FixedStr speaker;
    FixedStr text;
    int16_t x = 0, y = 0;          // of the text rectangle, from the box's top-left corner
    int16_t width = 0, height = 0; // of the text rectangle
    float shown = 0;               // characters revealed so far
    uint8_t finished = 0;          // the whole text is revealed
    uint8_t visible = 0;           // 0: a hidden choice, which takes no room and is never chosen
    std::vector<DialogEntry*>* choices = nullptr; // owned; null when none
    int32_t chosen = 0;                           // 1-based choice the player clicked, 0 none

    DialogEntry() = default;
    // A copy shares no choices: the list stays with the original.
    DialogEntry(const DialogEntry& other);
    DialogEntry& operator=(const DialogEntry&) = delete;
    ~DialogEntry() { free_choices(); }

    void free_choices();
    int32_t choice_count() const { return choices ? int32_t(choices->size()) : 0; }
    // Choice i from 1, null outside.
    DialogEntry* get_choice(int32_t i) const {
        return i >= 1 && i <= choice_count() ? (*choices)[size_t(i - 1)] : nullptr;
    }
    int32_t add_choice(const DialogEntry& choice);
    int32_t text_length() const;
    // The pixel width of the speaker's name in the name font; 0 without a name.
    int32_t speaker_width() const;
    // The name, then the revealed part of the text in the box at (box_x, box_y), and the
    // typewriter's step of this frame.
    void draw(int32_t box_x, int32_t box_y, float type_speed, uint8_t flags);
};
