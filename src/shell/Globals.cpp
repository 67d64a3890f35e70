// Every global object of the game, defined in one translation unit so that their
// construction order is fixed here and exit destroys them in exactly the reverse order.
// `mem` comes first (and goes last): every other object may allocate through it.
#include "core/Mem.h"
#include "core/ErrorReport.h"
#include "core/CodePageText.h"

Mem mem;
uint8_t error_box_active = 0;
ErrorReport error_report;
MsgBox msg_box;

// Code-page text layer
int32_t code_page_char_size = 1;
CodePageOps code_page_ops = CodePageText::mode_ops(0);
uint8_t lead_byte_table[256] = {};
