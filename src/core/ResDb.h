#pragma once
// A resource file whose pieces are found through file offsets: at an offset, an int32
// size s and s bytes. The offsets come from the caller, or from a raw little-endian int32
// in a field of a dBASE table (table form); a field of blanks holds no resource.
#include "core/Database.h"
#include "core/File.h"

#include <cstdint>

class ResDb : public File {
public:
    uint8_t is_open = 0;
    Database* table = nullptr;
    int32_t field_pos = 0;
    int32_t use_shared = 0;
    uint8_t* data = nullptr;
    int32_t data_size = 0;
    uint8_t read_whole = 0;

    ResDb() = default;
    ~ResDb() {
        close();
        file_close();
    }
    ResDb(const ResDb&) = delete;
    ResDb& operator=(const ResDb&) = delete;

    void open_with_table(const char* file_name, Database* table, int32_t field_pos, bool use_shared);
    void open(const char* file_name, bool read_whole, bool use_shared);
    uint8_t* read(int32_t n);
    uint8_t* read_at(int32_t offset);
    File* seek_current();
    void close();

private:
    int32_t file_bytes = 0;
    bool data_shared = false; // `data` is the shared buffer, never released here
    uint8_t* read_piece(int32_t offset);
    void damaged();
};
