#pragma once
// The far end of a network test: a listening socket on 127.0.0.1 with a free port, the
// connection it accepts, and frame helpers. Every wait is bounded, so no test can hang.
#include "core/Misc.h"
#include "shell/CommFrame.h"

#include <arpa/inet.h>
#include <lzo/lzo1x.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class LoopbackPeer {
public:
    LoopbackPeer() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (bind(listener, reinterpret_cast<sockaddr*>(&at), size) == 0 && listen(listener, 4) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) == 0)
            port = ntohs(at.sin_port);
    }
    ~LoopbackPeer() {
        close_peer();
        if (listener >= 0) ::close(listener);
    }

    // Takes the waiting connection; false when none came within `ms`.
    bool accept_one(int ms = 3000) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        peer = ::accept(listener, nullptr, nullptr);
        return peer >= 0;
    }
    void close_peer() {
        if (peer >= 0) ::close(peer);
        peer = -1;
    }
    void write_bytes(const Bytes& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(peer, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += std::size_t(n);
        }
    }
    // Reads until `n` bytes came, the peer closed, or `ms` passed; `between` runs while waiting
    // (the client's own wait, so its sends go on).
    Bytes read_bytes(std::size_t n, const std::function<void()>& between = {}, uint32_t ms = 3000) const {
        Bytes got;
        const uint32_t start = Misc::get_time();
        while (got.size() < n && Misc::get_time() - start < ms) {
            if (between) between();
            pollfd p{peer, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            uint8_t block[8192];
            const ssize_t r = ::recv(peer, block, std::min(sizeof block, n - got.size()), 0);
            if (r <= 0) break;
            got.insert(got.end(), block, block + r);
        }
        return got;
    }

    int listener = -1;
    int peer = -1;
    uint16_t port = 0;
};

inline Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

inline void put16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline uint16_t get16(const Bytes& in, std::size_t at) {
    return uint16_t(in[at] | (in[at + 1] << 8));
}

// A mode-1 frame of `payload`; `check_flip` spoils the check word.
inline Bytes scrambled_frame(const Bytes& payload, uint16_t check_flip = 0) {
    Bytes frame;
    put16(frame, uint32_t(payload.size()));
    const uint16_t check = frame_check_word(payload.data(), uint32_t(payload.size()));
    Bytes body(payload.size());
    frame_scramble(uint32_t(payload.size()), payload.data(), body.data(), check);
    frame.insert(frame.end(), body.begin(), body.end());
    put16(frame, check ^ check_flip);
    return frame;
}

// A mode-2 frame whose stored bytes are `stored` and whose plain length is `plain`.
inline Bytes stored_frame(const Bytes& stored, uint32_t plain) {
    Bytes frame;
    put16(frame, uint32_t(stored.size()));
    put16(frame, plain);
    const uint16_t check = frame_check_word(stored.data(), uint32_t(stored.size()));
    Bytes body(stored.size());
    frame_scramble(uint32_t(stored.size()), stored.data(), body.data(), check);
    frame.insert(frame.end(), body.begin(), body.end());
    put16(frame, check);
    return frame;
}

inline Bytes compressed(const Bytes& plain) {
    Bytes out(plain.size() + plain.size() / 16 + 67);
    std::vector<lzo_align_t> work(LZO1X_1_MEM_COMPRESS / sizeof(lzo_align_t) + 1);
    lzo_uint m = out.size();
    lzo1x_1_compress(plain.data(), plain.size(), out.data(), &m, work.data());
    out.resize(m);
    return out;
}

// The payload of the mode-1 frame at the start of `frame`; empty when it is not sound.
inline Bytes unscrambled_payload(const Bytes& frame) {
    if (frame.size() < 4) return {};
    const uint16_t n = get16(frame, 0);
    if (frame.size() < std::size_t(n) + 4u) return {};
    Bytes payload(frame.begin() + 2, frame.begin() + 2 + n);
    if (!frame_unscramble(n, payload.data(), payload.data(), get16(frame, 2u + n))) return {};
    return payload;
}

// Bytes that do not compress.
inline Bytes noise(std::size_t n, uint32_t seed = 12345) {
    Bytes out(n);
    for (uint8_t& b : out) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return out;
}
