#pragma once
// Run-length coder with an escape byte E chosen by the caller. Coded items: a literal byte
// b != E; a run E, count 1..255, b; the end pair E, 0. Runs of 3 or more equal bytes, and
// every run of E itself, become run items; shorter runs stay literals.
//
// The decoders are told how much coded input there is and how much room the output has:
// they fail (-1) on a missing end pair or on data that would not fit, and never read or
// write past either buffer.
#include <cstdint>

class File;
class FileMem;

class Rle {
public:
    Rle() {}
    ~Rle() {}

    // Size of the coded form, end pair included (2 for no data).
    static int32_t encoded_size(const uint8_t* data, int32_t n, uint8_t esc);
    // Writes the coded form into out, which holds encoded_size bytes; returns its size.
    static int32_t encode(const uint8_t* data, int32_t n, uint8_t* out, uint8_t esc);
    // Decodes up to the end pair from coded_len bytes into out (out_size bytes of room);
    // returns the bytes written and stores the coded bytes read, end pair included, in
    // consumed. -1 when the end pair is missing or the data does not fit.
    static int32_t decode(const uint8_t* coded, int32_t coded_len, uint8_t* out, int32_t out_size,
                          uint8_t esc, int32_t* consumed = nullptr);

    // The coded form written to a file item by item; its size, or -1 when a write fails.
    static int32_t write_file(const uint8_t* data, int32_t n, File& file, uint8_t esc);
    // Decode from the file's current position, byte by byte, up to the end pair; -1 when
    // a read fails, the file ends first or the data does not fit in out_size bytes.
    static int32_t read_file(File& file, uint8_t* out, int32_t out_size, uint8_t esc);
    static int32_t read_mem_file(FileMem& file, uint8_t* out, int32_t out_size, uint8_t esc);
};
