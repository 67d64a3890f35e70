#pragma once
// The basic screen texts (dates, clock suffixes). Until the text tables read
// RESOURCE\T_BASIC.TXR, these give plain numeric forms so that callers have a text to show.
#include <cstdint>

class T_BASIC {
public:
    // Each result is shared and overwritten by the next text request.
    const char* date_1(int32_t day, int32_t month, int32_t year);
    const char* date_2(int32_t day, int32_t month, int32_t year);
    // The weekday name, 1 Monday to 7 Sunday; the flag picks the long form.
    const char* date_by_flag(int32_t weekday, int flag);
    const char* ampm_1();
    const char* ampm_2();
};

extern T_BASIC t_basic;
