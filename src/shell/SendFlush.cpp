/*
 * Turns a flush reason into its log text; the range check keeps other values from indexing outside
 * the table.
 */
#include "shell/SendFlush.h"

namespace {
const char* const REASON_TEXTS[] = {"sending message", "send message after connect", "send during event",
                                    "flush send message"};
} // namespace

const char* send_reason_text(int32_t reason) {
    return reason >= 0 && reason < 4 ? REASON_TEXTS[reason] : "";
}
