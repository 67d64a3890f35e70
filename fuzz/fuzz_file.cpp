// In-memory and text files: an in-memory file (plain or framed) read field by field and
// record by record, and a text file (by name and from memory) read line by line and token by
// token as the scripts are.
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "core/FileTxt.h"

#include <vector>

namespace {
void read_mem(FileMem& f) {
    uint8_t buf[64];
    for (int k = 0; k < 32; k++) {
        // The position takes part in the choice, so the input's own lengths change which reads
        // follow one another, and k moves the choice on even when a read leaves the position where
        // it was. With k = 2 at position 6 the sum 8 gives case 3.
        switch ((k + f.file_pos()) % 5) {
        case 0:
            f.file_get_long();
            break;
        case 1:
            f.file_get_short();
            break;
        case 2:
            f.file_read(buf, 7);
            break;
        case 3:
            f.file_read_blocks(buf, 3, 5);
            break;
        case 4: {
            int32_t length = 0;
            // The call without a buffer asks only for the length, which sizes the buffer for the
            // second call. Testing it first keeps a negative length from becoming a huge size_t
            // and holds the allocation to 65535 bytes.
            if (f.file_read_header(nullptr, &length) && length > 0 && length <= 0xFFFF) {
                std::vector<uint8_t> record(static_cast<size_t>(length));
                uint8_t header[8];
                int32_t total = 0;
                f.file_read_header(record.data(), &length, header, &total);
            }
            break;
        }
        }
        // Tested after the read, so even an empty input gets one operation.
        if (f.file_pos() >= f.file_size()) break;
    }
    f.file_seek(0, 0);
    f.file_seek(4, 1);
    f.file_seek(-2, 2);
    f.file_read(buf, 4);
}

void read_text(FileTxt& t) {
    char line[128];
    for (int k = 0; k < 16 && t.read_line(line, sizeof line - 1); k++) {
    }
    t.rewind();
    int32_t offset = 0;
    t.count_lines(&offset);
    t.rewind();
    // The 256 rounds bound the loop even if a call consumes nothing. The kinds of read take turns
    // whatever the text holds: k = 7 gives case 1.
    for (int k = 0; k < 256 && t.has_token(); k++) {
        switch (k % 6) {
        case 0:
            t.get_token(1);
            break;
        case 1:
            t.get_float();
            break;
        case 2:
            t.get_line_rest(1);
            break;
        case 3:
            t.match_token("Name");
            break;
        case 4:
            t.get_char(1);
            break;
        case 5:
            t.read_line_mb(line, sizeof line - 1);
            break;
        }
    }
    t.rewind();
    t.find_text("Stages");
    while (t.next_line()) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    // Modes 0 and 1 double as the last argument of the in-memory open; a selector of 6 gives 2,
    // text from memory, and 7 gives 3, text by name.
    const int mode = in.selector % 4;
    fuzz_guard([&] {
        if (mode < 2) {
            FileMem f;
            f.file_open_mem(in.data, int32_t(in.size), 1, mode);
            read_mem(f);
        } else if (mode == 2) {
            FileTxt t;
            t.file_open_mem(in.data, int32_t(in.size));
            read_text(t);
        } else {
            fuzz_write("RESOURCE\\FUZZ.TXT", in.data, in.size);
            FileTxt t;
            t.file_open("RESOURCE\\FUZZ.TXT");
            read_text(t);
        }
    });
    return 0;
}
