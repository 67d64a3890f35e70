// The franchise step: which rows it offers and what they show, the icons by firm kind, the
// confirm only with a row chosen, and the rows three at a time.
#include "FoundingWorld.h"
#include "ui/Font2D.h"

namespace {
class FranchiseStep : public FoundingWorld {
public:
    void open_step() {
        choose_site(sale_2);
        fc.set_site_from_building();
        fc.open();
        draw({&fc});
    }
};
} // namespace

// The player's chain first, then the lone restaurant; the chain's members and the other
// company's restaurant are no rows of their own, and in reopen mode the rebuilt one is none.
TEST_F(FranchiseStep, RowsAreThePlayersChainsThenLoneRestaurants) {
    open_step();
    ASSERT_EQ(fc.franchise_row_count, 2);
    EXPECT_EQ(fc.franchise_rows[0].row_is_franchise, 1);
    EXPECT_EQ(fc.franchise_rows[0].row_recno, chain);
    EXPECT_EQ(fc.franchise_rows[1].row_is_franchise, 0);
    EXPECT_EQ(fc.franchise_rows[1].row_recno, lone);
    EXPECT_EQ(fc.franchise_rows[0].button.y1, 104);
    EXPECT_EQ(fc.franchise_rows[1].button.y1, 184);

    fc.close();
    fc.reopening = 1;
    fc.reopen_firm = uint16_t(lone);
    fc.rows_fresh = 0;
    fc.refresh_rows();
    EXPECT_EQ(fc.franchise_row_count, 1) << "the restaurant being rebuilt is no row";
}

// Averages per restaurant of this month's income and profit, whole money; a lone restaurant
// shows its own figures and the count 1.
TEST_F(FranchiseStep, RowsShowTheAveragesOfThisMonth) {
    Franchise* f = franchise_array.get(chain);
    std::strcpy(f->name, "Two Tables");
    f->account.income_history[FinanceAccount::NOW] = 1001;
    f->account.expense_history[FinanceAccount::NOW] = 200;
    Firm* alone = firm(lone);
    alone->account.income_history[FinanceAccount::NOW] = 300;
    alone->account.expense_history[FinanceAccount::NOW] = 450;
    open_step();
    const FranchiseRowFigures a = BuilFcIn::row_figures(fc.franchise_rows[0]);
    EXPECT_STREQ(a.name, "Two Tables");
    EXPECT_EQ(a.count, 2);
    EXPECT_FLOAT_EQ(a.income, 500);
    EXPECT_FLOAT_EQ(a.profit, 400);
    EXPECT_EQ(a.firm_kind, 4);
    const FranchiseRowFigures b = BuilFcIn::row_figures(fc.franchise_rows[1]);
    EXPECT_STREQ(b.name, "Alone");
    EXPECT_EQ(b.count, 1);
    EXPECT_FLOAT_EQ(b.income, 300);
    EXPECT_FLOAT_EQ(b.profit, -150);
    // A row whose chain has gone shows an empty name, the count 1 and no figures.
    franchise_array.del(chain);
    const FranchiseRowFigures gone = BuilFcIn::row_figures(fc.franchise_rows[0]);
    EXPECT_STREQ(gone.name, "");
    EXPECT_EQ(gone.count, 1);
    EXPECT_FLOAT_EQ(gone.income, 0);
}

TEST_F(FranchiseStep, TheIconFollowsTheFirmKind) {
    const char* icons[7] = {"fc-ameri", "fc-frech", "fc-ameri", "fc-ameri", "fc-itali", nullptr, nullptr};
    for (int32_t kind = 0; kind < 7; ++kind) {
        const char* icon = BuilFcIn::kind_icon(kind);
        if (icons[kind])
            EXPECT_STREQ(icon, icons[kind]) << kind;
        else
            EXPECT_EQ(icon, nullptr) << kind;
    }
    // Drawn: the chain's kind 4 shows the Italian icon in its row.
    open_step();
    const Button& row = fc.franchise_rows[0].button;
    const Capture c = capture(row.x1 + 264, row.y1 + 10, row.x1 + 287, row.y1 + 33);
    EXPECT_EQ(c.at(row.x1 + 275, row.y1 + 20), 0x30A040u);
}

TEST_F(FranchiseStep, ConfirmNeedsAChosenRowAndOpensTheNamingStep) {
    open_step();
    click(fc.confirm_button, fc);
    EXPECT_EQ(fc.visible, 1) << "no row chosen";
    EXPECT_EQ(rr.visible, 0);
    click(fc.franchise_rows[1].button, fc);
    EXPECT_EQ(fc.selected_franchise_row, 1);
    draw({&fc});
    EXPECT_EQ(fc.franchise_kind, 1) << "the lone restaurant's kind";
    EXPECT_FLOAT_EQ(fc.build_cost, ip.build_cost);
    click(fc.confirm_button, fc);
    EXPECT_EQ(fc.visible, 0);
    EXPECT_EQ(rr.visible, 1);
    EXPECT_EQ(rr.source_step, BuilRrIn::FROM_FRANCHISE);
}

TEST_F(FranchiseStep, FourRowsScrollThreeAtATime) {
    add_player_firm(14, 18, "Third");
    add_player_firm(14, 12, "Fourth");
    open_step();
    ASSERT_EQ(fc.franchise_row_count, 4);
    EXPECT_EQ(fc.franchise_rows[3].button.head.enabled, 0) << "below the third line";
    EXPECT_EQ(fc.row_scroll_bar.maximum, 4);
    fc.row_scroll_bar.set_position(2);
    draw({&fc});
    EXPECT_EQ(fc.franchise_rows[0].button.head.enabled, 0);
    EXPECT_EQ(fc.franchise_rows[3].button.y1, 264);
    EXPECT_EQ(fc.franchise_rows[3].button.head.enabled, 1);
    // Back returns to the plot step and forgets the row.
    fc.select_row(3);
    click(fc.back_button, fc);
    EXPECT_EQ(fc.visible, 0);
    EXPECT_EQ(bd.visible, 1);
    EXPECT_EQ(fc.selected_franchise_row, -1);
    EXPECT_EQ(fc.row_scroll_bar.position, 1);
}
