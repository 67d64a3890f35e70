/*
 * Keeps a private copy of a block with one spare byte allocated; a negative length counts as
 * empty, and null bytes leave the buffer unfilled.
 */
#include "shell/CommMessage.h"

#include <cstring>

CommMessage::CommMessage(int32_t message_type, const void* bytes, int32_t length)
    : type(message_type), size(length > 0 ? length : 0) {
    data = new uint8_t[std::size_t(size) + 1];
    if (bytes && size) std::memcpy(data, bytes, std::size_t(size));
}

CommMessage::~CommMessage() {
    delete[] data;
}
