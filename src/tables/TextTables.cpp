/*
 * Loads and frees the screen text tables as one set. Loading calls the tables one by one, since
 * `load_text` belongs to the separate table classes, while freeing walks an array of their common
 * base `TxtRes`. The two lists are kept by hand and hold the same tables in the same order.
 */
#include "tables/TextTables.h"

#include "tables/T_ADVENT.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_CKCONT.h"
#include "tables/T_CUST4.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_ERROR.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_HELP.h"
#include "tables/T_HELP2.h"
#include "tables/T_HELP3.h"
#include "tables/T_IDETAIL.h"
#include "tables/T_INTER.h"
#include "tables/T_MESS.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_PROGRE.h"
#include "tables/T_RECIPE.h"
#include "tables/T_RESTIN.h"
#include "tables/T_RG.h"
#include "tables/T_SANDB.h"
#include "tables/T_TGAME.h"
#include "tables/T_TIPSIN.h"
#include "tables/T_WINLOS.h"

namespace {
// Every text table, in loading order.
TxtRes* const tables[] = {&t_basic, &t_ckcont, &t_mess,    &t_rg,      &t_inter,  &t_gameop, &t_help,
                          &t_help2, &t_help3,  &t_idetail, &t_pdetail, &t_chefin, &t_botbar, &t_recipe,
                          &t_sandb, &t_custin, &t_advent,  &t_progre,  &t_error,  &t_restin, &t_chefas,
                          &t_cust4, &t_winlos, &t_tipsin,  &t_new,     &t_new2,   &t_tgame};
} // namespace

// A new table needs a call here and an entry in `tables`; without the entry its texts would be
// loaded but not released by `free_text_tables`.
void load_text_tables() {
    t_basic.load_text();
    t_ckcont.load_text();
    t_mess.load_text();
    t_rg.load_text();
    t_inter.load_text();
    t_gameop.load_text();
    t_help.load_text();
    t_help2.load_text();
    t_help3.load_text();
    t_idetail.load_text();
    // This table has no `load_text` of its own, so its path is given here.
    t_pdetail.load("RESOURCE\\T_PDETAIL.TXR");
    t_chefin.load_text();
    t_botbar.load_text();
    t_recipe.load_text();
    t_sandb.load_text();
    t_custin.load_text();
    t_advent.load_text();
    t_progre.load_text();
    t_error.load_text();
    t_restin.load_text();
    t_chefas.load_text();
    t_cust4.load_text();
    t_winlos.load_text();
    t_tipsin.load_text();
    t_new.load_text();
    t_new2.load_text();
    t_tgame.load_text();
}

void free_text_tables() {
    for (TxtRes* table : tables)
        table->free();
}
