#include "core/LzwCoder.h"

#include "core/BitBuffer.h"
#include "core/Mem.h"

#include <algorithm>
#include <bit>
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
    reset_codes();
}

void LzwCoder::reset_codes() {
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
static_assert(std::endian::native == std::endian::little,
              "codes and strings are read as little-endian words");
constexpr int32_t PIECE_SIZE = 1 << 16;
constexpr int32_t EXPAND_PIECE_SIZE = 1 << 20;
// Behind an expansion buffer of ours: 8 bytes that a short string's copy may write over, then
// the 256 one-byte strings in a row with 8 bytes to read behind the last.
constexpr int32_t SPARE_BYTES = 8;
constexpr int32_t LITERAL_ROW = 256 + 8;
constexpr int32_t OWN_BUFFER_EXTRA = SPARE_BYTES + LITERAL_ROW;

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

} // namespace

// Where expanded strings go: a buffer of `capacity` bytes. With an output, a full buffer is
// handed on and filled again; without, it is the caller's array (a string that does not fit
// fails) or, when there is no array, a scratch buffer that only counts. A buffer of ours (an
// output's or the scratch one) has OWN_BUFFER_EXTRA bytes behind `capacity`.
struct ExpandTarget {
    uint8_t* buffer;
    int32_t capacity;
    LzwOutput output;
    void* context;
    bool counting;
};

// The code stream read without virtual calls; a read past the end sets `overrun`.
struct CodeReader {
    const uint8_t* data; // the stream's bytes from `base` on
    int64_t bit_limit;   // the stream's length in bits
    int32_t size;        // bytes at `data`
    LzwInput input = nullptr;
    void* context = nullptr;
    uint8_t* piece = nullptr; // the buffer `input` fills
    int64_t base = 0;
    int64_t bit_pos = 0;
    bool overrun = false;
    // The last bit position from which a code of up to 16 bits is read with no test: the
    // code lies inside the stream and four bytes are at hand.
    int64_t fast_end = -1;

    void set_fast_end() { fast_end = std::min(bit_limit - 16, (base + size - 4) * 8); }
    [[gnu::always_inline]] uint16_t read_fast(int32_t width) {
        uint32_t word;
        std::memcpy(&word, data + ((bit_pos >> 3) - base), 4);
        const uint32_t shift = uint32_t(bit_pos & 7);
        bit_pos += width;
        return static_cast<uint16_t>((word >> shift) & ((1u << width) - 1));
    }

    [[gnu::always_inline]] uint16_t read_bits(int32_t width) {
        if (bit_pos + width > bit_limit) {
            overrun = true;
            return 0;
        }
        int64_t byte = (bit_pos >> 3) - base;
        if (byte + 4 > size && input) byte = refill(byte);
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
    // Keeps the bytes from `byte` on and reads behind them; the new place of `byte`.
    [[gnu::always_inline]] int64_t refill(int64_t byte) {
        const int32_t keep = int32_t(std::max<int64_t>(0, size - byte));
        std::memmove(piece, data + byte, size_t(keep));
        base += byte;
        data = piece;
        size = keep;
        while (size < PIECE_SIZE) {
            const int32_t got = input(context, piece + size, PIECE_SIZE - size);
            if (got <= 0) break;
            size += got;
        }
        set_fast_end();
        return 0;
    }
};

namespace {
// The strings of the compressor's dictionary by (string, byte), in a table four times as
// large as the dictionary can grow, so that a look-up seldom probes more than once. Which
// slot holds a string changes nothing in the code stream. A slot holds the key, the
// dictionary generation it was stored in (older ones count as empty) and the code.
struct StringTable {
    static constexpr uint32_t SLOTS = 1 << 17;
    static constexpr uint32_t GENERATIONS = 1 << 9;
    std::unique_ptr<uint64_t[]> slots{new uint64_t[SLOTS]()};
    uint64_t generation = 0;

    // A fresh dictionary; the table is wiped only when the generations run out.
    void clear() {
        if (++generation == GENERATIONS) {
            std::memset(slots.get(), 0, SLOTS * sizeof(uint64_t));
            generation = 1;
        }
    }
    uint64_t tag(uint32_t key) const { return (generation << 23) | key; }
    // The slot of the key, or of the free slot where it belongs.
    uint32_t find(uint32_t key) const {
        const uint64_t want = tag(key);
        uint32_t slot = (key * 0x9E3779B1u) >> 15;
        for (;;) {
            const uint64_t s = slots[slot] & 0xFFFFFFFF;
            if (s == want || (s >> 23) != generation) return slot;
            slot = (slot + 1) & (SLOTS - 1);
        }
    }
    bool holds(uint32_t slot, uint32_t key) const { return (slots[slot] & 0xFFFFFFFF) == tag(key); }
    uint16_t code(uint32_t slot) const { return uint16_t(slots[slot] >> 32); }
    void store(uint32_t slot, uint32_t key, uint16_t code) {
        slots[slot] = (uint64_t(code) << 32) | tag(key);
    }
};
} // namespace

template <class Stream> void LzwCoder::compress_into(const uint8_t* data, int32_t length, Stream& stream) {
    alloc_tables();
    reset_codes();
    StringTable table;
    table.clear();
    uint16_t string = length > 0 ? data[0] : END_OF_STREAM;
    for (int32_t i = 1; i < length; ++i) {
        const uint8_t c = data[i];
        // 15 bits of string code, then the byte.
        const uint32_t key = (uint32_t(c) << 15) | string;
        const uint32_t slot = table.find(key);
        if (table.holds(slot, key)) {
            string = table.code(slot);
            continue;
        }
        table.store(slot, key, next_code++);
        stream.write_bits(string, code_bits);
        string = c;
        if (next_code > MAX_CODE) {
            stream.write_bits(FLUSH_CODE, code_bits);
            reset_codes(); // the compressor's strings are in its own table, not in `dict`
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
    if (length < 0) return -1;
    CodeReader in{codes, int64_t(length) * 8, length};
    if (out) return expand_into(in, {out, std::max(out_size, 0), nullptr, nullptr, false});
    static_assert(TABLE_SIZE - OWN_BUFFER_EXTRA > MAX_CODE, "the longest string fits the scratch buffer");
    return expand_into(in, {decode_stack, TABLE_SIZE - OWN_BUFFER_EXTRA, nullptr, nullptr, true});
}

int32_t LzwCoder::expand_stream(const uint8_t* codes, int32_t length, LzwOutput output, void* context) {
    if (length < 0) return -1;
    auto piece = std::make_unique<uint8_t[]>(EXPAND_PIECE_SIZE + OWN_BUFFER_EXTRA);
    CodeReader in{codes, int64_t(length) * 8, length};
    return expand_into(in, {piece.get(), EXPAND_PIECE_SIZE, output, context, false});
}

int32_t LzwCoder::expand_stream(LzwInput input, void* input_context, int32_t length, LzwOutput output,
                                void* context) {
    if (length < 0) return -1;
    auto piece = std::make_unique<uint8_t[]>(EXPAND_PIECE_SIZE + OWN_BUFFER_EXTRA);
    auto in_piece = std::make_unique<uint8_t[]>(PIECE_SIZE);
    CodeReader in{in_piece.get(), int64_t(length) * 8, 0, input, input_context, in_piece.get()};
    return expand_into(in, {piece.get(), EXPAND_PIECE_SIZE, output, context, false});
}

int32_t LzwCoder::expand_into(CodeReader& reader, ExpandTarget target) {
    // Whether the buffer is ours decides two tests on every code: each kind of buffer gets a
    // loop of its own, with the registers the tests held free for the loop's values.
    if (target.output != nullptr || target.counting) return expand_as<true>(reader, target);
    return expand_as<false>(reader, target);
}

template <bool OWN_BUFFER> int32_t LzwCoder::expand_as(CodeReader& reader, ExpandTarget target) {
    alloc_tables();
    CodeReader in = reader; // a local, so that its fields stay in registers
    in.set_fast_end();
    // Each code's string length and where it was last written: a string still in the
    // buffer is copied from there; an older one is written from the dictionary, from its
    // last byte back to its first. The two lie side by side, so that the look-up of a code
    // waits for one line, not two.
    struct CodeString {
        int32_t at;
        int32_t length;
    };
    auto code_strings = std::make_unique<CodeString[]>(TABLE_SIZE);
    for (int32_t i = 0; i < 256; ++i)
        code_strings[i].length = 1;
    CodeString* const strings = code_strings.get();
    // Everything the loop changes lives in locals: the bytes written could alias members.
    LzwDictEntry* const entries = dict;
    uint8_t* const buffer = target.buffer;
    const int32_t capacity = target.capacity;
    const bool streaming = target.output != nullptr;
    constexpr bool own_buffer = OWN_BUFFER;
    int32_t used = 0, base = 0; // bytes in the buffer; the position of its first byte
    // A one-byte string is copied like any string at hand: in a buffer of ours from the row of
    // all 256 behind it, else from where it was last written. On random data half the codes
    // are bytes and half are strings, in no order the processor could foresee: one path for
    // both costs no mispredicted branch.
    uint8_t* const literals = own_buffer ? buffer + capacity + SPARE_BYTES : nullptr;
    if (literals)
        for (int32_t i = 0; i < 256; ++i)
            literals[i] = uint8_t(i);
    // The literals' places as positions, while the buffer starts at `base`; never at hand in
    // the caller's array until written there.
    auto place_literals = [&] {
        const int64_t row = int64_t(base) + (literals ? int64_t(literals - buffer) : -1);
        for (int32_t i = 0; i < 256; ++i)
            strings[i].at = literals && row + 255 <= INT32_MAX ? int32_t(row + i) : -1;
    };
    place_literals();
    // The bytes the buffer takes before it is handed on or its positions run out; one test for
    // both on every string.
    int32_t room = std::min(capacity, INT32_MAX - 16 - base);
    // Makes room for `count` more bytes when `room` does not hold them: the full buffer handed
    // on, or false where that cannot be.
    auto make_room = [&](int32_t count) -> bool {
        if (count > INT32_MAX - 16 - base - used) return false;
        if (used + count > capacity) {
            if (!streaming && !target.counting) return false;
            if (streaming && !target.output(target.context, buffer, used)) return false;
            base += used;
            used = 0;
            room = std::min(capacity, INT32_MAX - 16 - base);
            place_literals();
        }
        return true;
    };
    int32_t result = -1;

    for (;;) {         // once per dictionary reset
        reset_codes(); // expansion reads `dict` by code only: its slots' codes are not used
        uint32_t next = next_code;
        int32_t bits = code_bits;
        uint16_t old = in.read_bits(bits);
        if (in.overrun) break;
        if (old == END_OF_STREAM) {
            result = base + used;
            break;
        }
        if (old > 255) break; // a stream starts each dictionary with a byte
        uint8_t c = static_cast<uint8_t>(old);
        if (used + 1 > room && !make_room(1)) break;
        uint8_t* at = buffer + used;
        *at = c;
        int32_t old_at = base + used;
        int32_t old_length = 1;
        ++used;

        bool reset = false;
        for (;;) {
            uint16_t code;
            if (in.bit_pos <= in.fast_end) [[likely]] {
                code = in.read_fast(bits);
            } else {
                code = in.read_bits(bits);
                if (in.overrun) break;
            }
            if (code > 255 && code < FIRST_CODE) {
                if (code == END_OF_STREAM) {
                    result = base + used;
                    break;
                }
                if (code == FLUSH_CODE) {
                    reset = true;
                    break;
                }
                if (++bits > 15) break; // BUMP_CODE
                continue;
            }
            if (code > next || next >= uint32_t(TABLE_SIZE)) break;
            // A code equal to next is the old string followed by its own first byte.
            const bool ahead = code == next;
            const uint16_t from = ahead ? old : code;
            const CodeString string = strings[from];
            const int32_t n = string.length, count = n + int32_t(ahead);
            if (used + count > room && !make_room(count)) [[unlikely]]
                break;
            at = buffer + used;
            const int32_t code_at = base + used;
            used += count;
            const bool at_hand = string.at >= base;
            // The string's first byte is taken where it is read, not read back from what was
            // just written: the next code's entry waits on it.
            if (at_hand) {
                // A short string as one 8-byte word in a buffer of ours, which has room behind
                // it (the bytes past the string are written over by the next one).
                const uint8_t* from_bytes = buffer + (string.at - base);
                if (n <= 8 && own_buffer) {
                    uint64_t word;
                    std::memcpy(&word, from_bytes, 8);
                    std::memcpy(at, &word, 8);
                    c = static_cast<uint8_t>(word); // the first byte in memory order (little-endian)
                } else {
                    std::memcpy(at, from_bytes, size_t(n));
                    c = from_bytes[0];
                }
            } else {
                uint8_t* end = at + n - 1;
                uint16_t k = from;
                while (k > 255) {
                    const LzwDictEntry& e = entries[k];
                    *end-- = e.character;
                    k = e.parent;
                }
                *end = static_cast<uint8_t>(k);
                c = static_cast<uint8_t>(k);
            }
            if (ahead) at[n] = c;
            entries[next].parent = old;
            entries[next].character = c;
            // The old string, then this one's first byte.
            strings[next] = {old_at, old_length + 1};
            ++next;
            strings[code].at = code_at;
            old = code;
            old_at = code_at;
            old_length = count;
        }
        next_code = uint16_t(next);
        code_bits = bits;
        if (!reset) break;
    }
    if (result >= 0 && streaming && used > 0 && !target.output(target.context, buffer, used)) result = -1;
    return result;
}
