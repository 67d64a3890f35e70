/*
 * Translates errno values into the numbers the network code compares against; EPIPE and ECONNRESET
 * become one code, as both mean the peer is gone.
 */
#include "shell/CommErrors.h"

#include <cerrno>

int32_t comm_error_of(int err) {
    switch (err) {
    // On Linux EWOULDBLOCK is the same number, so this case covers both.
    case EAGAIN:
        return COMM_WOULD_BLOCK;
    case EINPROGRESS:
        return COMM_IN_PROGRESS;
    case EALREADY:
        return COMM_ALREADY;
    case ECONNABORTED:
        return COMM_CONNECTION_ABORTED;
    case ECONNRESET:
    case EPIPE:
        return COMM_CONNECTION_RESET;
    case ENOTCONN:
        return COMM_NOT_CONNECTED;
    case ECONNREFUSED:
        return COMM_CONNECTION_REFUSED;
    default:
        return err;
    }
}
