#pragma once
// The runtime library's multi-byte code page: which byte values start a two-byte
// character. The double-byte code pages carry their lead-byte ranges here; every other
// accepted code page is single-byte.
#include <cstdint>

// Sets the code page by number (0 = single-byte); false when it is not supported, and the
// current one stays.
bool platform_mb_set_code_page(int32_t code_page);

// Sets the code page from the character set of the C library's current locale.
void platform_mb_set_from_locale();

int32_t platform_mb_code_page();

// 256 flags, non-zero for each lead byte of the current code page.
const uint8_t* platform_mb_lead_table();
