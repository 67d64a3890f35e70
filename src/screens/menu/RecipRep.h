#pragma once
// The recipe research report, global `recipe_research_report`: a small card over the game for
// each recipe the company's research has just completed, with the recipe's picture, its name
// and a line chosen by its grade. The research step fills the queue, the month summary opens
// the report; a click or 30 seconds bring the next card, and the last one closes it.
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;
class Texture;

class RecipRep : public Widget {
public:
    static constexpr int16_t WIDTH = 304, HEIGHT = 112;
    static constexpr uint32_t CARD_MS = 30000; // a card gives way to the next after this
    static constexpr uint32_t ANIMATION_MS = 1000;
    static constexpr int8_t MUSIC_CUE = 18;

    struct ReportEntry {
        int16_t recipe = 0; // `recipe_res` id
        int16_t grade = 0;  // 1 to 5
    };

    Texture* panel_texture = nullptr;   // "CCWINLOS", taken at the first draw
    Texture* preview_texture = nullptr; // "RECIPREV"
    BmpRes* panel_set = nullptr;
    BmpRes* preview_set = nullptr;
    std::vector<ReportEntry> entries;
    int16_t current = 0; // 1-based card shown
    uint32_t shown_time = 0;

    RecipRep() = default;
    ~RecipRep() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    // The queue: emptied at the start of each research step, one entry per completed recipe.
    void add_entry(int32_t recipe, int32_t grade);
    void clear_entries();
    // Shows the first card; refused (and the report hidden) with nothing to tell or while a
    // front-end screen is up. The queue stays either way.
    void open();
    void next();
    void close();
    // Every tick: the game paused in the city view while a card shows, the card's time out.
    void update();

private:
    // The first card from n on whose recipe still exists, 0 when none.
    int16_t next_valid(int32_t n) const;
    void show_card(int16_t n);
};

extern RecipRep recipe_research_report;
