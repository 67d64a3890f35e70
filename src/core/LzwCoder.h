#pragma once
// Lempel-Ziv-Welch coder with codes of 9 to 15 bits packed least significant bit first.
// Codes 0..255 are bytes, 256 ends the stream, 257 widens the codes by one bit, 258 resets
// the dictionary (and the width to 9), 259 on name strings.
//
// Expansion trusts nothing in its input: it reads only the bytes it is given, rejects
// codes the dictionary cannot hold yet, and reports a damaged stream as -1.
#include "core/BitCounter.h"

#include <cstdint>

// Takes a stream's bytes piece by piece; false stops the work.
using LzwOutput = bool (*)(void* context, const uint8_t* bytes, int32_t count);
// Gives up to `room` more bytes of a stream; the count given, 0 or less at its end.
using LzwInput = int32_t (*)(void* context, uint8_t* bytes, int32_t room);

#pragma pack(push, 1)
struct LzwDictEntry {
    uint16_t code; // 0xFFFF = unused
    uint16_t parent;
    uint8_t character;
};
#pragma pack(pop)
static_assert(sizeof(LzwDictEntry) == 5, "dictionary entry layout");

class LzwCoder {
public:
    static constexpr int32_t TABLE_SIZE = 35023;
    static constexpr uint16_t END_OF_STREAM = 256;
    static constexpr uint16_t BUMP_CODE = 257;
    static constexpr uint16_t FLUSH_CODE = 258;
    static constexpr uint16_t FIRST_CODE = 259;
    static constexpr uint16_t MAX_CODE = 32767;
    static constexpr uint16_t UNUSED = 0xFFFF;

    LzwDictEntry* dict = nullptr; // taken on first use
    uint8_t decode_stack[TABLE_SIZE];
    uint16_t next_code = FIRST_CODE;
    int32_t code_bits = 9;
    uint16_t next_bump = 511;

    LzwCoder() {}
    LzwCoder(const LzwCoder&) = delete;
    LzwCoder& operator=(const LzwCoder&) = delete;
    ~LzwCoder();

    // Bit length of the code stream of the data.
    int32_t compressed_bits(const uint8_t* data, int32_t length);
    // Writes the code stream into out (out_size bytes, at least (bits + 7) / 8); returns
    // its bit length, or -1 when it does not fit.
    int32_t compress(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_size);
    // The number of bytes the stream of `length` bytes decodes to, written to out when it
    // is given (out_size bytes of room); -1 for a damaged stream or output that does not fit.
    int32_t expand(const uint8_t* codes, int32_t length, uint8_t* out = nullptr, int32_t out_size = 0);

    // One pass through a buffer: the code stream (whole bytes, the last one padded with zero
    // bits) or the expanded bytes go to `output` in pieces. The bit length or the byte
    // count; -1 when the output refuses a piece, or for a damaged stream.
    int32_t compress_stream(const uint8_t* data, int32_t length, LzwOutput output, void* context);
    int32_t expand_stream(const uint8_t* codes, int32_t length, LzwOutput output, void* context);
    // The same with the code stream (`length` bytes) read through a buffer from `input`.
    int32_t expand_stream(LzwInput input, void* input_context, int32_t length, LzwOutput output,
                          void* context);

    void init_dictionary();
    uint16_t find_child(uint16_t parent, uint8_t character) const;
    // Pushes the bytes of a code onto the decode stack from position count, last byte
    // first; returns the new count, or -1 when the code does not decode.
    int32_t decode_string(int32_t count, uint16_t code);

private:
    void alloc_tables();
    void reset_codes();
    template <class Stream> void compress_into(const uint8_t* data, int32_t length, Stream& stream);
    int32_t expand_into(struct CodeReader& in, struct ExpandTarget target);
    template <bool OWN_BUFFER> int32_t expand_as(struct CodeReader& in, struct ExpandTarget target);
};
