/*
 * Holds one dialog line with its choices and reveals its text over successive draws. Each draw
 * paints what is revealed so far, then advances it by the elapsed time until the full length is
 * reached. Choices are heap copies, deleted with their entry.
 */
#include "script/DialogEntry.h"

#include "shell/Sys.h"
#include "ui/Font2D.h"

#include <cstdio>
#include <cstring>

// The choices pointer keeps its null default; sharing the list would make both destructors delete
// it.
DialogEntry::DialogEntry(const DialogEntry& other)
    : speaker(other.speaker), text(other.text), x(other.x), y(other.y), width(other.width),
      height(other.height), shown(other.shown), finished(other.finished), visible(other.visible),
      chosen(other.chosen) {}

void DialogEntry::free_choices() {
    if (!choices) return;
    for (DialogEntry* c : *choices)
        delete c;
    delete choices;
    choices = nullptr;
}

int32_t DialogEntry::add_choice(const DialogEntry& choice) {
    if (!choices) {
        choices = new std::vector<DialogEntry*>;
        choices->reserve(5);
    }
    // The copy constructor drops nested choices, so add those to the stored copy.
    choices->push_back(new DialogEntry(choice));
    return choice_count();
}

int32_t DialogEntry::text_length() const {
    return int32_t(std::strlen(text.text));
}

int32_t DialogEntry::speaker_width() const {
    return speaker.text[0] ? font_verdana_10_bold.text_width(speaker.text, -1, 0, 0, 1.0f) : 0;
}

void DialogEntry::draw(int32_t box_x, int32_t box_y, float type_speed, uint8_t) {
    constexpr uint32_t CYAN = 0xFFFFFF00; // the 2D colours hold red in the low byte
    constexpr uint32_t BLACK = 0xFF000000;
    constexpr int16_t TINT = 2; // the glyphs take the colour
    if (speaker.text[0]) {
        char name[sizeof speaker.text + 1];
        std::snprintf(name, sizeof name, "%s:", speaker.text);
        font_verdana_10_bold.put(int16_t(box_x + 15), int16_t(box_y + 6), name, CYAN, -1, 0, TINT, 0, 0, 1.0f,
                                 1.0f);
    }
    if (shown >= 1) {
        font_verdana_12.put_paragraph(int16_t(box_x + x), int16_t(box_y + y), int16_t(box_x + x + width - 1),
                                      int16_t(box_y + y + height - 1), text.text, BLACK, 4, 0, 1, TINT, 0, 0,
                                      1.0f, 1.0f, 0, int16_t(shown));
    }
    if (!finished) {
        // The fraction carries over: at speed 30 and 16 ms a frame, shown goes 0.48, 0.96, 1.44,
        // and the first character appears on the fourth draw.
        shown += float(sys.elapsed_ms) * type_speed / 1000.0f;
        const int32_t length = text_length();
        if (int32_t(shown) >= length) {
            shown = float(length);
            finished = 1;
        }
    }
}
