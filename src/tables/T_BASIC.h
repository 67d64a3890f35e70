/*
 * Keeps the catalogue of basic texts in one macro list and builds the accessors from it, so a text
 * is added or changed in a single row. Each row gives the accessor name, the group and number that
 * look the text up, and a tag for the values it takes. The class expands the list into methods,
 * and hand-written helpers sit on top of them for choices that depend on flags or on the size of a
 * span. The table has to be loaded through load_text or load before real text comes back. A
 * returned pointer must be used or copied before the next text is requested.
 */
#pragma once
// Basic texts: dates, times and spans, report lines, menus and bars: the screen texts of
// RESOURCE\T_BASIC.TXR. One accessor per text, named after its group and number (or its id),
// hands its values to the formatter; the result is shared and overwritten by later text
// requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_BASIC_TEXTS(TEXT, TEXT_ID) \
    TEXT(date_1, "DATE", 1, WWW) \
    TEXT(date_2, "DATE", 2, WWW) \
    TEXT(date_3, "DATE", 3, W) \
    TEXT(date_4, "DATE", 4, W) \
    TEXT(date_5, "DATE", 5, W) \
    TEXT(date_6, "DATE", 6, W) \
    TEXT(date_7, "DATE", 7, W) \
    TEXT(date_8, "DATE", 8, W) \
    TEXT(date_9, "DATE", 9, WW) \
    TEXT(date_10, "DATE", 10, WW) \
    TEXT(ampm_1, "AMPM", 1, NONE) \
    TEXT(ampm_2, "AMPM", 2, NONE) \
    TEXT(ampm_3, "AMPM", 3, NONE) \
    TEXT(ampm_4, "AMPM", 4, NONE) \
    TEXT(year_1, "YEAR", 1, NONE) \
    TEXT(name_1, "NAME", 1, NONE) \
    TEXT(name_2, "NAME", 2, NONE) \
    TEXT(name_3, "NAME", 3, NONE) \
    TEXT(supplist_1, "SUPPLIST", 1, NONE) \
    TEXT(supplist_2, "SUPPLIST", 2, NONE) \
    TEXT(supplist_3, "SUPPLIST", 3, NONE) \
    TEXT(supplist_4, "SUPPLIST", 4, NONE) \
    TEXT(supplist_5, "SUPPLIST", 5, NONE) \
    TEXT(buildin_1, "BUILDIN", 1, NONE) \
    TEXT(buildin_2, "BUILDIN", 2, NONE) \
    TEXT(buildin_3, "BUILDIN", 3, NONE) \
    TEXT(buildin_4, "BUILDIN", 4, NONE) \
    TEXT(buildin_5, "BUILDIN", 5, NONE) \
    TEXT(buildin_6, "BUILDIN", 6, NONE) \
    TEXT(buildin_7, "BUILDIN", 7, NONE) \
    TEXT(buildin_8, "BUILDIN", 8, NONE) \
    TEXT(buildin_9, "BUILDIN", 9, NONE) \
    TEXT(buildin_10, "BUILDIN", 10, NONE) \
    TEXT(buildin_11, "BUILDIN", 11, NONE) \
    TEXT(buildin_12, "BUILDIN", 12, NONE) \
    TEXT(buildin_13, "BUILDIN", 13, NONE) \
    TEXT(buildin_14, "BUILDIN", 14, NONE) \
    TEXT(buildin_15, "BUILDIN", 15, NONE) \
    TEXT(buildin_16, "BUILDIN", 16, NONE) \
    TEXT(buildin_17, "BUILDIN", 17, NONE) \
    TEXT(buildin_18, "BUILDIN", 18, NONE) \
    TEXT(buildin_22, "BUILDIN", 22, NONE) \
    TEXT(buildin_23, "BUILDIN", 23, NONE) \
    TEXT(buildin_24, "BUILDIN", 24, NONE) \
    TEXT(buildin_25, "BUILDIN", 25, NONE) \
    TEXT(buildin_26, "BUILDIN", 26, NONE) \
    TEXT(buildin_27, "BUILDIN", 27, NONE) \
    TEXT(buildin_28, "BUILDIN", 28, NONE) \
    TEXT(default_1, "DEFAULT", 1, NONE) \
    TEXT(report_1, "REPORT", 1, NONE) \
    TEXT(report_2, "REPORT", 2, NONE) \
    TEXT(report_3, "REPORT", 3, NONE) \
    TEXT(report_4, "REPORT", 4, NONE) \
    TEXT(report_5, "REPORT", 5, NONE) \
    TEXT(report_6, "REPORT", 6, NONE) \
    TEXT(report_7, "REPORT", 7, NONE) \
    TEXT(report_8, "REPORT", 8, NONE) \
    TEXT(report_9, "REPORT", 9, NONE) \
    TEXT(report_10, "REPORT", 10, NONE) \
    TEXT(report_11, "REPORT", 11, NONE) \
    TEXT(report_12, "REPORT", 12, NONE) \
    TEXT(report_13, "REPORT", 13, NONE) \
    TEXT(report_14, "REPORT", 14, NONE) \
    TEXT(report_15, "REPORT", 15, NONE) \
    TEXT(report_16, "REPORT", 16, NONE) \
    TEXT(report_17, "REPORT", 17, NONE) \
    TEXT(report_18, "REPORT", 18, NONE) \
    TEXT(report_19, "REPORT", 19, NONE) \
    TEXT(report_20, "REPORT", 20, NONE) \
    TEXT(report_21, "REPORT", 21, NONE) \
    TEXT(report_22, "REPORT", 22, NONE) \
    TEXT(report_23, "REPORT", 23, NONE) \
    TEXT(report_24, "REPORT", 24, NONE) \
    TEXT(report_25, "REPORT", 25, NONE) \
    TEXT(report_26, "REPORT", 26, NONE) \
    TEXT(report_27, "REPORT", 27, NONE) \
    TEXT(report_28, "REPORT", 28, NONE) \
    TEXT(report_29, "REPORT", 29, NONE) \
    TEXT(report_30, "REPORT", 30, NONE) \
    TEXT(report_31, "REPORT", 31, NONE) \
    TEXT(report_32, "REPORT", 32, NONE) \
    TEXT(report_33, "REPORT", 33, NONE) \
    TEXT(report_34, "REPORT", 34, NONE) \
    TEXT(report_35, "REPORT", 35, NONE) \
    TEXT(report_36, "REPORT", 36, NONE) \
    TEXT(report_37, "REPORT", 37, NONE) \
    TEXT(report_38, "REPORT", 38, NONE) \
    TEXT(report_39, "REPORT", 39, NONE) \
    TEXT(report_40, "REPORT", 40, NONE) \
    TEXT(report_41, "REPORT", 41, NONE) \
    TEXT(report_42, "REPORT", 42, NONE) \
    TEXT(report_43, "REPORT", 43, NONE) \
    TEXT(report_44, "REPORT", 44, NONE) \
    TEXT(report_45, "REPORT", 45, NONE) \
    TEXT(report_46, "REPORT", 46, NONE) \
    TEXT(report_47, "REPORT", 47, NONE) \
    TEXT(report_48, "REPORT", 48, NONE) \
    TEXT(report_49, "REPORT", 49, NONE) \
    TEXT(report_50, "REPORT", 50, NONE) \
    TEXT(report_51, "REPORT", 51, NONE) \
    TEXT(report_52, "REPORT", 52, NONE) \
    TEXT(report_53, "REPORT", 53, NONE) \
    TEXT(report_54, "REPORT", 54, NONE) \
    TEXT(report_55, "REPORT", 55, NONE) \
    TEXT(report_56, "REPORT", 56, NONE) \
    TEXT(report_57, "REPORT", 57, NONE) \
    TEXT(report_58, "REPORT", 58, NONE) \
    TEXT(report_59, "REPORT", 59, NONE) \
    TEXT(report_60, "REPORT", 60, NONE) \
    TEXT(report_61, "REPORT", 61, NONE) \
    TEXT(report_62, "REPORT", 62, NONE) \
    TEXT(report_63, "REPORT", 63, NONE) \
    TEXT(report_64, "REPORT", 64, NONE) \
    TEXT(report_65, "REPORT", 65, NONE) \
    TEXT(report_66, "REPORT", 66, NONE) \
    TEXT(report_67, "REPORT", 67, NONE) \
    TEXT(report_68, "REPORT", 68, NONE) \
    TEXT(report_69, "REPORT", 69, NONE) \
    TEXT(report_70, "REPORT", 70, NONE) \
    TEXT(report_71, "REPORT", 71, NONE) \
    TEXT(report_72, "REPORT", 72, NONE) \
    TEXT(report_73, "REPORT", 73, NONE) \
    TEXT(report_74, "REPORT", 74, NONE) \
    TEXT(report_75, "REPORT", 75, NONE) \
    TEXT(report_76, "REPORT", 76, NONE) \
    TEXT(report_77, "REPORT", 77, NONE) \
    TEXT(report_78, "REPORT", 78, NONE) \
    TEXT(report_79, "REPORT", 79, NONE) \
    TEXT(report_80, "REPORT", 80, NONE) \
    TEXT(report_81, "REPORT", 81, NONE) \
    TEXT(report_82, "REPORT", 82, NONE) \
    TEXT(report_83, "REPORT", 83, NONE) \
    TEXT(report_84, "REPORT", 84, NONE) \
    TEXT(report_85, "REPORT", 85, NONE) \
    TEXT(report_86, "REPORT", 86, NONE) \
    TEXT(report_87, "REPORT", 87, NONE) \
    TEXT(report_88, "REPORT", 88, NONE) \
    TEXT(report_89, "REPORT", 89, NONE) \
    TEXT(report_90, "REPORT", 90, NONE) \
    TEXT(report_91, "REPORT", 91, NONE) \
    TEXT(report_92, "REPORT", 92, NONE) \
    TEXT(report_93, "REPORT", 93, WW) \
    TEXT(report_94, "REPORT", 94, WW) \
    TEXT(report_95, "REPORT", 95, NONE) \
    TEXT(report_96, "REPORT", 96, NONE) \
    TEXT(report_97, "REPORT", 97, NONE) \
    TEXT(report_98, "REPORT", 98, NONE) \
    TEXT(report_99, "REPORT", 99, NONE) \
    TEXT(report_100, "REPORT", 100, W) \
    TEXT(report_101, "REPORT", 101, W) \
    TEXT(report_102, "REPORT", 102, NONE) \
    TEXT(report_103, "REPORT", 103, NONE) \
    TEXT(report_104, "REPORT", 104, NONE) \
    TEXT(report_105, "REPORT", 105, NONE) \
    TEXT(report_106, "REPORT", 106, NONE) \
    TEXT(report_107, "REPORT", 107, NONE) \
    TEXT(report_108, "REPORT", 108, NONE) \
    TEXT(report_109, "REPORT", 109, NONE) \
    TEXT(report_110, "REPORT", 110, NONE) \
    TEXT(report_111, "REPORT", 111, NONE) \
    TEXT(report_112, "REPORT", 112, NONE) \
    TEXT(report_113, "REPORT", 113, NONE) \
    TEXT(report_114, "REPORT", 114, H) \
    TEXT(report_115, "REPORT", 115, H) \
    TEXT(report_116, "REPORT", 116, H) \
    TEXT(report_117, "REPORT", 117, H) \
    TEXT(report_118, "REPORT", 118, H) \
    TEXT(report_119, "REPORT", 119, H) \
    TEXT(report_120, "REPORT", 120, H) \
    TEXT(report_121, "REPORT", 121, H) \
    TEXT(report_122, "REPORT", 122, H) \
    TEXT(report_123, "REPORT", 123, H) \
    TEXT(report_124, "REPORT", 124, H) \
    TEXT(report_125, "REPORT", 125, H) \
    TEXT(report_126, "REPORT", 126, H) \
    TEXT(report_127, "REPORT", 127, H) \
    TEXT(report_128, "REPORT", 128, H) \
    TEXT(report_129, "REPORT", 129, H) \
    TEXT(report_130, "REPORT", 130, H) \
    TEXT(report_131, "REPORT", 131, H) \
    TEXT(report_132, "REPORT", 132, H) \
    TEXT(report_133, "REPORT", 133, H) \
    TEXT(report_134, "REPORT", 134, H) \
    TEXT(report_135, "REPORT", 135, H) \
    TEXT(report_136, "REPORT", 136, H) \
    TEXT(report_137, "REPORT", 137, NONE) \
    TEXT(report_138, "REPORT", 138, NONE) \
    TEXT(report_140, "REPORT", 140, NONE) \
    TEXT(report_141, "REPORT", 141, NONE) \
    TEXT(report_142, "REPORT", 142, NONE) \
    TEXT(report_143, "REPORT", 143, NONE) \
    TEXT(report_144, "REPORT", 144, NONE) \
    TEXT(report_145, "REPORT", 145, NONE) \
    TEXT(report_146, "REPORT", 146, NONE) \
    TEXT(report_147, "REPORT", 147, NONE) \
    TEXT(report_148, "REPORT", 148, NONE) \
    TEXT(report_149, "REPORT", 149, NONE) \
    TEXT(report_150, "REPORT", 150, NONE) \
    TEXT(report_151, "REPORT", 151, NONE) \
    TEXT(report_152, "REPORT", 152, NONE) \
    TEXT(report_153, "REPORT", 153, NONE) \
    TEXT(report_154, "REPORT", 154, NONE) \
    TEXT(report_155, "REPORT", 155, NONE) \
    TEXT(report_156, "REPORT", 156, NONE) \
    TEXT(report_157, "REPORT", 157, NONE) \
    TEXT(report_158, "REPORT", 158, NONE) \
    TEXT(report_159, "REPORT", 159, NONE) \
    TEXT(report_160, "REPORT", 160, NONE) \
    TEXT(report_161, "REPORT", 161, H) \
    TEXT(report_162, "REPORT", 162, H) \
    TEXT(report_163, "REPORT", 163, H) \
    TEXT(report_164, "REPORT", 164, H) \
    TEXT(report_165, "REPORT", 165, H) \
    TEXT(report_166, "REPORT", 166, H) \
    TEXT(report_167, "REPORT", 167, NONE) \
    TEXT(report_168, "REPORT", 168, NONE) \
    TEXT(report_169, "REPORT", 169, NONE) \
    TEXT(report_170, "REPORT", 170, H) \
    TEXT(report_171, "REPORT", 171, WW) \
    TEXT(report_172, "REPORT", 172, WW) \
    TEXT(report_173, "REPORT", 173, NONE) \
    TEXT(report_174, "REPORT", 174, NONE) \
    TEXT(report_175, "REPORT", 175, NONE) \
    TEXT(report_176, "REPORT", 176, NONE) \
    TEXT(report_177, "REPORT", 177, NONE) \
    TEXT(report_178, "REPORT", 178, NONE) \
    TEXT(report_179, "REPORT", 179, NONE) \
    TEXT(report_180, "REPORT", 180, NONE) \
    TEXT(report_181, "REPORT", 181, NONE) \
    TEXT(report_182, "REPORT", 182, NONE) \
    TEXT(report_183, "REPORT", 183, NONE) \
    TEXT(report_184, "REPORT", 184, NONE) \
    TEXT(report_185, "REPORT", 185, NONE) \
    TEXT(report_189, "REPORT", 189, NONE) \
    TEXT(report_192, "REPORT", 192, NONE) \
    TEXT(report_193, "REPORT", 193, NONE) \
    TEXT(report_195, "REPORT", 195, NONE) \
    TEXT(report_196, "REPORT", 196, NONE) \
    TEXT(report_197, "REPORT", 197, NONE) \
    TEXT(report_198, "REPORT", 198, NONE) \
    TEXT(report_199, "REPORT", 199, NONE) \
    TEXT(report_200, "REPORT", 200, NONE) \
    TEXT(report_201, "REPORT", 201, NONE) \
    TEXT(report_202, "REPORT", 202, NONE) \
    TEXT(report_203, "REPORT", 203, NONE) \
    TEXT(report_204, "REPORT", 204, NONE) \
    TEXT(endmonth_1, "ENDMONTH", 1, W) \
    TEXT(endmonth_2, "ENDMONTH", 2, NONE) \
    TEXT(endmonth_3, "ENDMONTH", 3, NONE) \
    TEXT(endmonth_4, "ENDMONTH", 4, NONE) \
    TEXT(endmonth_5, "ENDMONTH", 5, NONE) \
    TEXT(endmonth_6, "ENDMONTH", 6, NONE) \
    TEXT(endmonth_7, "ENDMONTH", 7, NONE) \
    TEXT(endmonth_8, "ENDMONTH", 8, NONE) \
    TEXT(endmonth_9, "ENDMONTH", 9, NONE) \
    TEXT(endmonth_10, "ENDMONTH", 10, NONE) \
    TEXT(endmonth_11, "ENDMONTH", 11, NONE) \
    TEXT(endmonth_12, "ENDMONTH", 12, NONE) \
    TEXT(endmonth_13, "ENDMONTH", 13, NONE) \
    TEXT(endmonth_14, "ENDMONTH", 14, NONE) \
    TEXT(endmonth_15, "ENDMONTH", 15, NONE) \
    TEXT(endmonth_16, "ENDMONTH", 16, NONE) \
    TEXT(endmonth_17, "ENDMONTH", 17, NONE) \
    TEXT(endmonth_18, "ENDMONTH", 18, NONE) \
    TEXT(endmonth_19, "ENDMONTH", 19, NONE) \
    TEXT(endmonth_20, "ENDMONTH", 20, NONE) \
    TEXT(endmonth_21, "ENDMONTH", 21, NONE) \
    TEXT(endmonth_22, "ENDMONTH", 22, NONE) \
    TEXT(winlosin_1, "WINLOSIN", 1, NONE) \
    TEXT(winlosin_2, "WINLOSIN", 2, NONE) \
    TEXT(winlosin_3, "WINLOSIN", 3, W) \
    TEXT(winlosin_4, "WINLOSIN", 4, NONE) \
    TEXT(winlosin_5, "WINLOSIN", 5, NONE) \
    TEXT(winlosin_6, "WINLOSIN", 6, NONE) \
    TEXT(winlosin_7, "WINLOSIN", 7, NONE) \
    TEXT(winlosin_8, "WINLOSIN", 8, NONE) \
    TEXT(winlosin_9, "WINLOSIN", 9, NONE) \
    TEXT(opmenu_1, "OPMENU", 1, NONE) \
    TEXT(opmenu_2, "OPMENU", 2, NONE) \
    TEXT(buyingre_1, "BUYINGRE", 1, NONE) \
    TEXT(buyingre_2, "BUYINGRE", 2, NONE) \
    TEXT(buyingre_3, "BUYINGRE", 3, NONE) \
    TEXT(buyingre_4, "BUYINGRE", 4, NONE) \
    TEXT(buyingre_5, "BUYINGRE", 5, W) \
    TEXT(buyingre_6, "BUYINGRE", 6, NONE) \
    TEXT(extup_1, "EXTUP", 1, NONE) \
    TEXT(extup_2, "EXTUP", 2, NONE) \
    TEXT(extup_3, "EXTUP", 3, NONE) \
    TEXT(extup_4, "EXTUP", 4, NONE) \
    TEXT(extup_5, "EXTUP", 5, NONE) \
    TEXT(extup_6, "EXTUP", 6, NONE) \
    TEXT(extup_7, "EXTUP", 7, NONE) \
    TEXT(extup_8, "EXTUP", 8, NONE) \
    TEXT(extup_9, "EXTUP", 9, NONE) \
    TEXT(extup_10, "EXTUP", 10, NONE) \
    TEXT(extup_11, "EXTUP", 11, NONE) \
    TEXT(extup_12, "EXTUP", 12, NONE) \
    TEXT(extup_13, "EXTUP", 13, NONE) \
    TEXT(extup_14, "EXTUP", 14, NONE) \
    TEXT(common_1, "COMMON", 1, NONE) \
    TEXT(message_1, "MESSAGE", 1, NONE) \
    TEXT(message_2, "MESSAGE", 2, NONE) \
    TEXT(message_3, "MESSAGE", 3, NONE) \
    TEXT(tutor_1, "TUTOR", 1, NONE) \
    TEXT(tutor_2, "TUTOR", 2, NONE) \
    TEXT(tutor_3, "TUTOR", 3, NONE) \
    TEXT(tutor_4, "TUTOR", 4, NONE) \
    TEXT(save_1, "SAVE", 1, NONE) \
    TEXT(mainmenu_1, "MAINMENU", 1, NONE) \
    TEXT(mainmenu_2, "MAINMENU", 2, NONE) \
    TEXT(mainmenu_3, "MAINMENU", 3, NONE) \
    TEXT(mainmenu_4, "MAINMENU", 4, NONE) \
    TEXT(mainmenu_5, "MAINMENU", 5, NONE) \
    TEXT(mainmenu_6, "MAINMENU", 6, NONE) \
    TEXT(mainmenu_7, "MAINMENU", 7, NONE) \
    TEXT(mainmenu_10, "MAINMENU", 10, NONE) \
    TEXT(mainmenu_11, "MAINMENU", 11, NONE) \
    TEXT(mainmenu_12, "MAINMENU", 12, NONE) \
    TEXT(mainmenu_13, "MAINMENU", 13, NONE) \
    TEXT(topbar_1, "TOPBAR", 1, HH) \
    TEXT(topbar_2, "TOPBAR", 2, NONE) \
    TEXT(topbar_3, "TOPBAR", 3, H) \
    TEXT(topbar_4, "TOPBAR", 4, H) \
    TEXT(topbar_5, "TOPBAR", 5, NONE) \
    TEXT(topbar_6, "TOPBAR", 6, NONE) \
    TEXT(topbar_7, "TOPBAR", 7, NONE) \
    TEXT(minimap_1, "MINIMAP", 1, NONE) \
    TEXT(misc_1, "MISC", 1, NONE) \
    TEXT(misc_2, "MISC", 2, NONE) \
    TEXT(custin_1, "CUSTIN", 1, W) \
    TEXT(selcmp_1, "SELCMP", 1, NONE) \
    TEXT(selcmp_2, "SELCMP", 2, NONE) \
    TEXT(selcmp_3, "SELCMP", 3, NONE)
// clang-format on

class T_BASIC : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_BASIC.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    // Each row of the list becomes a member here, so row names must be unique and must not clash
    // with the helpers below. For example, the row date_9, "DATE", 9, WW yields an accessor date_9
    // for text 9 of group DATE. Numbers are written out in the rows, not counted, so gaps such as
    // REPORT 138 to 140 or MAINMENU 7 to 10 do not shift later texts. The span groups TS, TSA, T
    // and T-A have no rows, hence no accessors of their own; they are reached through the span
    // helpers.
    T_BASIC_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)

    // "DATE" 7 with both flags, 3 with b only, 8 with c only, else 4; one value.
    const char* date_by_flags(const TextArg& value, int b, int c) const;
    // "DATE" 5 when the flag is set, else "DATE" 6; one value (a weekday 1..7 in the calendar's
    // date texts).
    const char* date_by_flag(const TextArg& value, int flag) const;
    // A time span of hours, minutes and seconds. d: only the largest parts ("TS", "TSA" by
    // size), else all ("T", "T-A"); e: words ("TS", "T"), else short forms; f: no seconds.
    const char* time_span_text(int32_t hours, int32_t minutes, int32_t seconds, int d, int e, int f) const;
    // A span of days, months and years with the flags d and e as above; the values go to the
    // text as years, months, days.
    const char* day_span_text(int32_t days, int32_t months, int32_t years, int d, int e) const;
    // The span between two day numbers, in either order, as years, months and days.
    const char* date_span(int32_t p, int32_t q, int d, int e) const;
    // The span between two times in minutes.
    const char* time_span(double t1, double t2, int d, int e, int f) const;
};

// This only declares the object; every file that includes the header shares this one instance, so
// loading it once serves all of them. Since texts share their result, do not hold two of them at
// once: with date_3 and then ampm_1, copy the first string before asking for the second.
// Initialisers of globals in other files should not rely on it, as C++ leaves the order of dynamic
// initialisation between source files open.
extern T_BASIC t_basic;
