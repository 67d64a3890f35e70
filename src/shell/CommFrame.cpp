/*
 * Turns messages into frames for sending and received bytes back into messages. On the way out the
 * stored bytes, compressed or plain, get a check word that also serves as the scrambling key. On
 * the way in frame_hand_on() gathers bytes until a whole frame is there, unscrambles it with the
 * word it carries, and accepts it if the plain bytes give that same word. The compressor's memory
 * is kept per thread, and frame_check_compressor() has to succeed before compressed frames are
 * used.
 */
#include "shell/CommFrame.h"

#include "shell/RecvBuffer.h"
#include "shell/ScratchRing.h"
#include "shell/SendQueue.h"

#include <lzo/lzo1x.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Reading byte by byte makes alignment and host byte order irrelevant: 34 12 gives 0x1234.
uint16_t read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

void write16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The compressor's areas, one set per thread: the output sized to the worst case of the
// message, and the work memory.
std::vector<uint8_t>& compress_area(size_t n) {
    // The area grows and is never shrunk, so its size can exceed n; the reference stays good for
    // the thread's later calls, but the contents are overwritten.
    thread_local std::vector<uint8_t> area;
    if (area.size() < n) area.resize(n);
    return area;
}

lzo_voidp compress_work_memory() {
    // The size is rounded up to whole lzo_align_t elements, which give the memory the alignment
    // the compressor needs.
    thread_local std::vector<lzo_align_t> work((LZO1X_1_MEM_COMPRESS + sizeof(lzo_align_t) - 1) /
                                               sizeof(lzo_align_t));
    return work.data();
}

// Writes [n][scrambled payload][check] behind a head of `head` bytes already filled in.
void write_scrambled(uint8_t* frame, uint32_t head, const uint8_t* payload, uint32_t n) {
    // The check is taken over the plain bytes, before scrambling. The frame must have room for
    // head + n + 2 bytes.
    const uint16_t check = frame_check_word(payload, n);
    frame_scramble(n, payload, frame + head, check);
    write16(frame + head + n, check);
}
} // namespace

// Low byte: the count's low byte through a fixed odd multiplier and offset, so a receiver can
// test it before it unscrambles anything.
uint8_t frame_check_low(uint32_t count) {
    // Counts 0, 1 and 2 give 0x5B, 0xF8 and 0x95. Counts that differ by 256 share a value.
    return uint8_t((count & 0xFF) * 0x9D + 0x5B);
}

// High byte: a rotate-and-mix digest over the plain bytes, seeded from the count's high byte.
uint16_t frame_check_word(const uint8_t* data, uint32_t count) {
    // For a single zero byte, 0xA7 rotates to 0x4F and adding 0x35 gives 0x84, so the word is
    // 0x84F8. An empty message has the word 0xA75B.
    uint8_t digest = uint8_t(0xA7 ^ (count >> 8));
    for (uint32_t i = 0; i < count; ++i)
        digest = uint8_t(uint8_t((digest << 1) | (digest >> 7)) ^ data[i]) + 0x35;
    return uint16_t(frame_check_low(count) | (digest << 8));
}

// A running sum forwards with the low key byte, then one backwards with the high byte. With key
// bytes 3 and 4, the input 1, 2 becomes 4, 9 and then 21, 13.
void frame_scramble(uint32_t n, const uint8_t* in, uint8_t* out, uint16_t check) {
    const uint8_t k_lo = uint8_t(check), k_hi = uint8_t(check >> 8);
    uint8_t s = 0;
    for (uint32_t i = 0; i < n; ++i) {
        s = uint8_t(s + in[i] + k_lo);
        out[i] = s;
    }
    uint8_t t = 0;
    for (uint32_t i = n; i-- > 0;) {
        t = uint8_t(out[i] + t + k_hi);
        out[i] = t;
    }
}

int frame_unscramble(uint32_t n, const uint8_t* in, uint8_t* out, uint16_t check) {
    if (n == 0) return frame_check_word(out, 0) == check;
    const uint8_t k_lo = uint8_t(check), k_hi = uint8_t(check >> 8);
    if (in != out) std::memmove(out, in, n);
    // The backward sum is undone first, going up, because each step needs its right neighbour
    // still scrambled. The next loop goes down for the same reason on the left.
    for (uint32_t i = 0; i < n; ++i)
        out[i] = uint8_t(out[i] - (i + 1 < n ? out[i + 1] : 0) - k_hi);
    for (uint32_t i = n; i-- > 0;)
        out[i] = uint8_t(out[i] - (i > 0 ? out[i - 1] : 0) - k_lo);
    return frame_check_word(out, n) == check;
}

bool frame_queue_message(SendQueue& queue, int32_t mode, const uint8_t* data, uint16_t n) {
    if (mode == FRAME_MODE_SCRAMBLED) {
        // Appending without data reserves room to be filled in place: two bytes of count, the
        // payload and two of check.
        uint8_t* frame = queue.append(nullptr, n + 4);
        if (!frame) return false;
        write16(frame, n);
        write_scrambled(frame, 2, data, n);
        return true;
    }
    if (mode == FRAME_MODE_COMPRESSED) {
        // This is LZO's worst-case growth for data that does not compress: 1600 bytes need 1600 +
        // 100 + 67 = 1767.
        std::vector<uint8_t>& area = compress_area(size_t(n) + n / 16 + 67);
        lzo_uint m = area.size();
        // The packed form must be strictly shorter, since the receiver takes equal lengths to mean
        // that the message was stored plain.
        const bool packed =
            lzo1x_1_compress(data, n, area.data(), &m, compress_work_memory()) == LZO_E_OK && m < n;
        const uint8_t* stored = packed ? area.data() : data;
        const uint32_t stored_length = packed ? uint32_t(m) : n;
        uint8_t* frame = queue.append(nullptr, int32_t(stored_length + 6));
        if (!frame) return false;
        write16(frame, stored_length);
        write16(frame + 2, n);
        write_scrambled(frame, 4, stored, stored_length);
        return true;
    }
    return queue.append(data, n) != nullptr;
}

void frame_hand_on(int32_t mode, RecvBuffer& recv, ScratchRing& scratch, const uint8_t* data, int32_t n,
                   const std::function<void(const uint8_t*, int32_t)>& deliver) {
    // Raw chunks arrive as TCP cut them, so their borders need not match the sender's messages.
    if (mode == FRAME_MODE_RAW || mode == FRAME_MODE_RAW_ALT) {
        if (deliver) deliver(data, n);
        return;
    }
    if (mode != FRAME_MODE_SCRAMBLED && mode != FRAME_MODE_COMPRESSED) return;
    recv.append(data, n);
    if (recv.is_locked()) return;
    const int32_t head = mode == FRAME_MODE_SCRAMBLED ? 2 : 4;
    for (;;) {
        int32_t unread = 0;
        // A non-null peek leaves the buffer locked, so the exits below unlock it. An unfinished
        // frame stays there for the next call.
        uint8_t* p = recv.peek(&unread);
        if (!p) return;
        if (unread < head) {
            recv.unlock();
            return;
        }
        const int32_t stored = read16(p);
        const int32_t plain = mode == FRAME_MODE_SCRAMBLED ? stored : read16(p + 2);
        // In compressed mode a stored length of 10 makes a frame of 4 + 10 + 2 = 16 bytes.
        const int32_t frame_size = head + stored + 2;
        if (unread < frame_size) {
            recv.unlock();
            return;
        }
        const uint16_t check = read16(p + head + stored);
        uint8_t* payload = p + head;
        // The low byte is tested first because it needs no unscrambling, which happens in place in
        // the receive buffer.
        if (deliver && uint8_t(check) == frame_check_low(uint32_t(stored)) && stored <= plain &&
            frame_unscramble(uint32_t(stored), payload, payload, check)) {
            if (stored == plain) {
                deliver(payload, stored);
            } else if (uint8_t* out = scratch.get(plain + 4)) {
                // A stored form that does not expand to exactly its stated length is dropped.
                lzo_uint expanded = lzo_uint(plain);
                if (lzo1x_decompress_safe(payload, lzo_uint(stored), out, &expanded, nullptr) == LZO_E_OK &&
                    expanded == lzo_uint(plain))
                    deliver(out, plain);
                scratch.release(out);
            }
        }
        // Consumed after delivery, since the payload lies in this buffer. A rejected frame is
        // skipped by its stated length as well.
        recv.consume(frame_size);
        recv.unlock();
    }
}

// LZO requires lzo_init() before its other functions, so connect and open run this whatever the
// frame mode.
bool frame_check_compressor() {
    if (lzo_init() == LZO_E_OK) return true;
    std::printf("internal error - lzo_init() failed !!!\n");
    std::printf("(this usually indicates a compiler bug - try recompiling\nwithout optimizations, and enable "
                "'-DLZO_DEBUG' for diagnostics)\n");
    return false;
}
