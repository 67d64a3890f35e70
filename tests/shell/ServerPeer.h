#pragma once
// A plain TCP connection to a server under test on 127.0.0.1; every wait is bounded.
#include "LoopbackPeer.h"
#include "shell/PollFdArray.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>

class ServerPeer {
public:
    explicit ServerPeer(uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~ServerPeer() { close_now(); }
    void close_now() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void write_bytes(const Bytes& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += std::size_t(n);
        }
    }
    // Reads until `n` bytes came, the server closed, or `ms` passed; `between` runs the
    // server's side meanwhile.
    Bytes read_bytes(std::size_t n, const std::function<void()>& between = {}, uint32_t ms = 3000) {
        Bytes got;
        const uint32_t start = Misc::get_time();
        while (got.size() < n && Misc::get_time() - start < ms) {
            if (between) between();
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            uint8_t block[8192];
            const ssize_t r = ::recv(fd, block, std::min(sizeof block, n - got.size()), 0);
            if (r <= 0) {
                closed = true;
                break;
            }
            got.insert(got.end(), block, block + r);
        }
        return got;
    }
    // True once the server closed the connection (within `ms`).
    bool sees_close(const std::function<void()>& between = {}, uint32_t ms = 3000) {
        read_bytes(1u << 20, between, ms);
        return closed;
    }

    int fd = -1;
    bool connected = false;
    bool closed = false;
};

// Polls the dispatcher until `done` holds or `ms` passed.
inline bool pump_until(PollFdArray& poll, const std::function<bool()>& done, uint32_t ms = 3000) {
    const uint32_t start = Misc::get_time();
    while (!done() && Misc::get_time() - start < ms)
        poll.poll(10);
    return done();
}
