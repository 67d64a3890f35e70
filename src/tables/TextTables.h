#pragma once
// The 27 screen text tables as one set: loaded at start-up in their fixed order (the one
// plain table, T_PDETAIL, through `TxtRes::load` directly) and freed at shutdown.

// Loads every table; a missing or damaged file stops the program, naming it.
void load_text_tables();
void free_text_tables();
