#include "core/LzwCoder.h"

#include "core/BitBuffer.h"
#include "core/Mem.h"

#include <climits>
#include <cstring>
#include <memory>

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

namespace {
constexpr int32_t PIECE_SIZE = 1 << 16;
constexpr int32_t EXPAND_PIECE_SIZE = 1 << 20;

// Codes gathered into whole bytes and handed on a piece at a time.
struct StreamWriter {
    LzwOutput output;
    void* context;
    uint64_t bits = 0; // not yet in `piece`, lowest first
    int32_t bit_count = 0;
    int32_t bit_pos = 0;
    int32_t used = 0;
    bool refused = false;
    uint8_t piece[PIECE_SIZE];

    void write_bits(uint16_t code, int32_t width) {
        bits |= uint64_t(code & ((1u << width) - 1)) << bit_count;
        bit_count += width;
        bit_pos += width;
        if (bit_count >= 32) {
            std::memcpy(piece + used, &bits, 4); // little-endian, as the stream's byte order
            used += 4;
            bits >>= 32;
            bit_count -= 32;
            if (used > PIECE_SIZE - 4) flush();
        }
    }
    void flush() {
        if (used > 0 && !refused) refused = !output(context, piece, used);
        used = 0;
    }
    void finish() {
        for (; bit_count > 0; bit_count -= 8, bits >>= 8)
            piece[used++] = uint8_t(bits);
        flush();
    }
};

// Room for the next expanded string, in one array of a known size. Without an array the
// strings go to a scratch buffer, only to be counted.
struct ArrayOutput {
    uint8_t* out;
    int32_t size;
    uint8_t* scratch;
    int64_t total = 0;

    uint8_t* reserve(int32_t count) {
        if (total + count > INT32_MAX - 16 || (out && total + count > size)) return nullptr;
        uint8_t* at = out ? out + total : scratch;
        total += count;
        return at;
    }
    // The bytes written from `position` on, while they are still at hand.
    const uint8_t* window(int64_t position) const { return out ? out + position : nullptr; }
};

// Room for the next expanded string in a piece, handed on when full.
struct StreamOutput {
    LzwOutput output;
    void* context;
    int64_t total = 0;
    int32_t used = 0;
    uint8_t piece[EXPAND_PIECE_SIZE];

    uint8_t* reserve(int32_t count) {
        if (total + count > INT32_MAX - 16) return nullptr;
        if (used + count > EXPAND_PIECE_SIZE && !flush()) return nullptr;
        uint8_t* at = piece + used;
        used += count;
        total += count;
        return at;
    }
    bool flush() {
        const bool ok = used == 0 || output(context, piece, used);
        used = 0;
        return ok;
    }
    const uint8_t* window(int64_t position) const {
        const int64_t start = total - used;
        return position >= start ? piece + (position - start) : nullptr;
    }
};

// The code stream read without virtual calls; a read past the end sets `overrun`.
struct CodeReader {
    const uint8_t* data;
    int64_t bit_limit;
    int64_t bit_pos = 0;
    int32_t size;
    bool overrun = false;

    uint16_t read_bits(int32_t width) {
        if (bit_pos + width > bit_limit) {
            overrun = true;
            return 0;
        }
        const int64_t byte = bit_pos >> 3;
        uint32_t word = 0;
        if (byte + 4 <= size) {
            std::memcpy(&word, data + byte, 4);
        } else {
            for (int64_t i = byte; i < size; ++i)
                word |= uint32_t(data[i]) << ((i - byte) * 8);
        }
        const uint32_t shift = uint32_t(bit_pos & 7);
        bit_pos += width;
        return static_cast<uint16_t>((word >> shift) & ((1u << width) - 1));
    }
};
} // namespace

namespace {
// The strings of the compressor's dictionary by (string, byte), in a table twice as large as
// the dictionary can grow, so that a look-up seldom probes more than once. Which slot holds
// a string changes nothing in the code stream.
struct StringTable {
    static constexpr uint32_t SLOTS = 1 << 16;
    static constexpr uint32_t EMPTY = 0xFFFFFFFF;
    std::unique_ptr<uint32_t[]> keys{new uint32_t[SLOTS]};
    std::unique_ptr<uint16_t[]> codes{new uint16_t[SLOTS]};

    void clear() { std::memset(keys.get(), 0xFF, SLOTS * sizeof(uint32_t)); }
    // The slot of the key, or of the empty slot where it belongs.
    uint32_t find(uint32_t key) const {
        uint32_t slot = (key * 0x9E3779B1u) >> 16;
        while (keys[slot] != key && keys[slot] != EMPTY)
            slot = (slot + 1) & (SLOTS - 1);
        return slot;
    }
};
} // namespace

template <class Stream> void LzwCoder::compress_into(const uint8_t* data, int32_t length, Stream& stream) {
    alloc_tables();
    init_dictionary();
    StringTable table;
    table.clear();
    uint16_t string = length > 0 ? data[0] : END_OF_STREAM;
    for (int32_t i = 1; i < length; ++i) {
        const uint8_t c = data[i];
        const uint32_t key = (uint32_t(c) << 16) | string;
        const uint32_t slot = table.find(key);
        if (table.keys[slot] == key) {
            string = table.codes[slot];
            continue;
        }
        table.keys[slot] = key;
        table.codes[slot] = next_code++;
        stream.write_bits(string, code_bits);
        string = c;
        if (next_code > MAX_CODE) {
            stream.write_bits(FLUSH_CODE, code_bits);
            init_dictionary();
            table.clear();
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

int32_t LzwCoder::compress_stream(const uint8_t* data, int32_t length, LzwOutput output, void* context) {
    auto stream = std::make_unique<StreamWriter>();
    stream->output = output;
    stream->context = context;
    compress_into(data, length, *stream);
    stream->finish();
    return stream->refused ? -1 : stream->bit_pos;
}

int32_t LzwCoder::expand(const uint8_t* codes, int32_t length, uint8_t* out, int32_t out_size) {
    ArrayOutput array{out, out_size, decode_stack};
    return expand_into(codes, length, array);
}

int32_t LzwCoder::expand_stream(const uint8_t* codes, int32_t length, LzwOutput output, void* context) {
    auto stream = std::make_unique<StreamOutput>();
    stream->output = output;
    stream->context = context;
    const int32_t n = expand_into(codes, length, *stream);
    return n >= 0 && stream->flush() ? n : -1;
}

template <class Output> int32_t LzwCoder::expand_into(const uint8_t* codes, int32_t length, Output& out) {
    alloc_tables();
    if (length < 0) return -1;
    CodeReader in{codes, int64_t(length) * 8, 0, length};
    // Each code's string length and where it was last written: a string still in the
    // output at hand is copied from there; an older one is written from the dictionary,
    // from its last byte back to its first.
    auto lengths = std::make_unique<uint16_t[]>(TABLE_SIZE);
    auto written_at = std::make_unique<int64_t[]>(TABLE_SIZE);
    for (int32_t i = 0; i < 256; ++i)
        lengths[i] = 1;
    int64_t old_at = 0;

    for (;;) { // once per dictionary reset
        init_dictionary();
        uint16_t old = in.read_bits(code_bits);
        if (in.overrun) return -1;
        if (old == END_OF_STREAM) return static_cast<int32_t>(out.total);
        if (old > 255) return -1; // a stream starts each dictionary with a byte
        uint8_t c = static_cast<uint8_t>(old);
        uint8_t* at = out.reserve(1);
        if (!at) return -1;
        *at = c;
        old_at = out.total - 1;

        for (;;) {
            uint16_t code = in.read_bits(code_bits);
            if (in.overrun) return -1;
            if (code == END_OF_STREAM) return static_cast<int32_t>(out.total);
            if (code == FLUSH_CODE) break;
            if (code == BUMP_CODE) {
                if (++code_bits > 15) return -1;
                continue;
            }
            if (code > next_code || (code > 255 && code < FIRST_CODE)) return -1;
            if (next_code >= TABLE_SIZE) return -1;
            // A code equal to next_code is the old string followed by its own first byte.
            const bool ahead = code == next_code;
            const uint16_t from = ahead ? old : code;
            const int32_t n = lengths[from];
            at = out.reserve(ahead ? n + 1 : n);
            if (!at) return -1;
            const uint8_t* copy = from > 255 ? out.window(written_at[from]) : nullptr;
            if (copy) {
                std::memcpy(at, copy, size_t(n));
            } else {
                uint8_t* end = at + n - 1;
                uint16_t k = from;
                while (k > 255) {
                    const LzwDictEntry& e = dict[k];
                    *end-- = e.character;
                    k = e.parent;
                }
                *end = static_cast<uint8_t>(k);
            }
            c = *at;
            if (ahead) at[n] = c;
            const int64_t code_at = out.total - (ahead ? n + 1 : n);
            dict[next_code].parent = old;
            dict[next_code].character = c;
            lengths[next_code] = static_cast<uint16_t>(lengths[old] + 1);
            written_at[next_code] = old_at; // the old string, then this one's first byte
            ++next_code;
            written_at[code] = code_at;
            old = code;
            old_at = code_at;
        }
    }
}
