#pragma once
// The message framing shared by the network client and server. Modes 0 and 3 carry raw bytes;
// mode 1 frames each message as [n][n scrambled bytes][check word]; mode 2 as
// [m][n][m scrambled bytes][check word], the m stored bytes being the LZO1X-1 form of the
// message when that came out shorter (m < n), else the message itself. 16-bit values are
// little-endian.
#include <cstdint>
#include <functional>

class RecvBuffer;
class ScratchRing;
class SendQueue;

constexpr int32_t FRAME_MODE_RAW = 0;
constexpr int32_t FRAME_MODE_SCRAMBLED = 1;
constexpr int32_t FRAME_MODE_COMPRESSED = 2;
constexpr int32_t FRAME_MODE_RAW_ALT = 3;

// The check word's low byte, which depends on the count alone.
uint8_t frame_check_low(uint32_t count);
// The check word of `count` plain bytes.
uint16_t frame_check_word(const uint8_t* data, uint32_t count);
void frame_scramble(uint32_t n, const uint8_t* in, uint8_t* out, uint16_t check);
// Reverses `frame_scramble` (in place when in == out); 1 when the result carries `check`.
int frame_unscramble(uint32_t n, const uint8_t* in, uint8_t* out, uint16_t check);

// Puts one message into the queue in the connection's mode; false when memory is short.
bool frame_queue_message(SendQueue& queue, int32_t mode, const uint8_t* data, uint16_t n);

// Takes received bytes in and hands every complete, sound message to `deliver` (raw modes:
// every chunk). Frames that fail their checks are consumed and dropped. While an outer call
// is handing frames out, the bytes only join the buffer; the outer loop takes them.
void frame_hand_on(int32_t mode, RecvBuffer& recv, ScratchRing& scratch, const uint8_t* data, int32_t n,
                   const std::function<void(const uint8_t*, int32_t)>& deliver);

// The compressor's start-up check; false (after the compressor's own diagnostic on stdout)
// when it cannot work.
bool frame_check_compressor();
