#pragma once
// The income statement of the report's selection for a period: sales, cost of sales, gross
// profit, operating expenses, the expense lines and the net result, read from the statements
// that the player's company, its chains and its restaurants keep.
#include <cstdint>

class Group;

struct IncomeStatement {
    float sales = 0;         // line 0
    float cost_of_sales = 0; // lines 1 + 2
    float gross = 0;         // sales - cost of sales
    float expenses = 0;      // lines 3 to 11
    float line[13] = {};     // the expense rows 3, 4, 5, 7, 8, 9, 10, 11 and the other income, 12
    float net = 0;           // gross - expenses + line 12
};

// What the report selects: all the player's restaurants (mode 0, the company), a chain (mode 1,
// by its franchise-array index) or one restaurant (mode 2, by its place in the company). A chain
// or restaurant that no longer exists gives a statement of zeros.
IncomeStatement income_statement(const Group* player_group, int32_t select_mode, int32_t select_franchise,
                                 int32_t select_firm, int32_t period, int32_t months_elapsed);

// One row of the income page: its label's "ENDMONTH" number, the statement figure it shows, the
// row's offset and step from the row cursor, and its colour (0xAARRGGBB).
struct IncomeRow {
    int16_t label;
    int16_t offset, step;
    uint32_t colour;
};
// The rows shown for the selection in the running game, in order, at most 13; their count.
int32_t income_rows(int32_t select_mode, IncomeRow* rows);
// The figure of row `label` in a statement.
float income_row_figure(const IncomeStatement& s, int32_t label);
// The page's money text: the amount cut toward zero to whole dollars, "$" and groups of three,
// a loss in parentheses.
const char* income_money_text(float amount);
