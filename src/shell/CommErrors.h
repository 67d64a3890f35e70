#pragma once
// The error numbers the network code tests, whatever the system's own numbering; the socket
// layer maps errno onto them.
#include <cstdint>

enum CommError : int32_t {
    COMM_OK = 0,
    COMM_OPERATION_ABORTED = 995, // the socket was closed under a pending send
    COMM_IO_PENDING = 997,        // the send goes on in the background
    COMM_WOULD_BLOCK = 10035,
    COMM_IN_PROGRESS = 10036,
    COMM_ALREADY = 10037,
    COMM_CONNECTION_ABORTED = 10053,
    COMM_CONNECTION_RESET = 10054,
    COMM_NOT_CONNECTED = 10057,
    COMM_CONNECTION_REFUSED = 10061,
};

// The number for an errno value; one the network code does not test comes back as it is.
int32_t comm_error_of(int err);
