#include "core/LzwCoder.h"

#include "core/BitBuffer.h"
#include "core/Mem.h"

#include <climits>
#include <cstring>

LzwCoder::~LzwCoder() {
    mem_del(dict);
}

void LzwCoder::alloc_tables() {
    if (!dict) dict = static_cast<LzwDictEntry*>(mem_alloc(sizeof(LzwDictEntry) * TABLE_SIZE));
}

void LzwCoder::init_dictionary() {
    for (int32_t i = 0; i < TABLE_SIZE; ++i)
        dict[i].code = UNUSED;
    next_code = FIRST_CODE;
    code_bits = 9;
    next_bump = 511;
}

uint16_t LzwCoder::find_child(uint16_t parent, uint8_t character) const {
    int32_t slot = (character << 7) ^ parent;
    int32_t offset = slot == 0 ? 1 : TABLE_SIZE - slot;
    for (;;) {
        const LzwDictEntry& e = dict[slot];
        if (e.code == UNUSED || (e.parent == parent && e.character == character))
            return static_cast<uint16_t>(slot);
        slot = slot >= offset ? slot - offset : slot + TABLE_SIZE - offset;
    }
}

void LzwCoder::compress_into(const uint8_t* data, int32_t length, BitCounter& stream) {
    alloc_tables();
    init_dictionary();
    uint16_t string = length > 0 ? data[0] : END_OF_STREAM;
    for (int32_t i = 1; i < length; ++i) {
        uint8_t c = data[i];
        uint16_t slot = find_child(string, c);
        if (dict[slot].code != UNUSED) {
            string = dict[slot].code;
            continue;
        }
        dict[slot] = {next_code++, string, c};
        stream.write_bits(string, code_bits);
        string = c;
        if (next_code > MAX_CODE) {
            stream.write_bits(FLUSH_CODE, code_bits);
            init_dictionary();
        } else if (next_code > next_bump) {
            stream.write_bits(BUMP_CODE, code_bits);
            ++code_bits;
            next_bump = static_cast<uint16_t>(next_bump * 2 + 1);
        }
    }
    stream.write_bits(string, code_bits);
    stream.write_bits(END_OF_STREAM, code_bits);
}

int32_t LzwCoder::compressed_bits(const uint8_t* data, int32_t length) {
    BitCounter counter;
    compress_into(data, length, counter);
    return counter.bit_pos;
}

int32_t LzwCoder::compress(const uint8_t* data, int32_t length, uint8_t* out, int32_t out_size) {
    BitBuffer buffer(out, out_size);
    compress_into(data, length, buffer);
    return buffer.overrun ? -1 : buffer.bit_pos;
}

int32_t LzwCoder::decode_string(int32_t count, uint16_t code) {
    while (code > 255) {
        if (count >= TABLE_SIZE || code >= next_code || code < FIRST_CODE) return -1;
        decode_stack[count++] = dict[code].character;
        code = dict[code].parent;
    }
    if (count >= TABLE_SIZE) return -1;
    decode_stack[count++] = static_cast<uint8_t>(code);
    return count;
}

int32_t LzwCoder::expand(const uint8_t* codes, int32_t length, uint8_t* out, int32_t out_size) {
    alloc_tables();
    if (length < 0) return -1;
    // The stream is only read; the buffer type serves both directions.
    BitBuffer in(const_cast<uint8_t*>(codes), length);
    int64_t total = 0;
    auto put = [&](const uint8_t* stack, int32_t count) {
        if (total + count > INT32_MAX - 16 || (out && total + count > out_size)) return false;
        if (out)
            for (int32_t i = count - 1; i >= 0; --i)
                out[total + (count - 1 - i)] = stack[i];
        total += count;
        return true;
    };

    for (;;) { // once per dictionary reset
        init_dictionary();
        uint16_t old = in.read_bits(code_bits);
        if (in.overrun) return -1;
        if (old == END_OF_STREAM) return static_cast<int32_t>(total);
        if (old > 255) return -1; // a stream starts each dictionary with a byte
        uint8_t c = static_cast<uint8_t>(old);
        if (!put(&c, 1)) return -1;

        for (;;) {
            uint16_t code = in.read_bits(code_bits);
            if (in.overrun) return -1;
            if (code == END_OF_STREAM) return static_cast<int32_t>(total);
            if (code == FLUSH_CODE) break;
            if (code == BUMP_CODE) {
                if (++code_bits > 15) return -1;
                continue;
            }
            int32_t count;
            if (code > next_code) return -1;
            if (code == next_code) { // a string followed by its own first byte
                decode_stack[0] = c;
                count = decode_string(1, old);
            } else {
                count = decode_string(0, code);
            }
            if (count < 0) return -1;
            c = decode_stack[count - 1];
            if (!put(decode_stack, count)) return -1;
            if (next_code >= TABLE_SIZE) return -1;
            dict[next_code].parent = old;
            dict[next_code].character = c;
            ++next_code;
            old = code;
        }
    }
}
