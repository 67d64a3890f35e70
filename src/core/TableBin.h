#pragma once
// Cached binary copies of the largest tables (RESOURCE\ITEM.BIN, UPITEM.BIN, RECIPE.BIN) and
// of the interface's bitmap sets (BMP_<set>.BIN): a table loads from its copy while the copy is
// current and whole, else from the data set, and writes a fresh copy when the game folder holds
// the marker GENBIN.SYS. REGENBIN.SYS makes every copy stale. The byte layout of a copy belongs
// to the table that writes it.
#include <cstdint>
#include <vector>

class TableBin {
public:
    static constexpr const char* DATA_SET_FILE = "RESOURCE\\STD.SET";
    static constexpr const char* REGEN_MARKER = "REGENBIN.SYS";
    static constexpr const char* GEN_MARKER = "GENBIN.SYS";

    // The copy exists, REGENBIN.SYS does not, and the copy was last written no earlier
    // than the data set (equal times count as current).
    static bool is_bin_current(const char* bin_file);
    // Writes the copy to a temporary file beside it and renames that over the old copy
    // only when it is complete, so a copy cut short never takes the old one's place. A copy
    // that cannot be created stops the program naming it.
    static void write_bin(const char* bin_file, const std::vector<uint8_t>& bytes);
    // Hands the whole copy to `fill`, which returns false when the bytes are not what its
    // table's `write_bin` writes (their size above all); false too when there is no copy.
    template <class Fill> static bool read_bin(const char* bin_file, Fill fill) {
        std::vector<uint8_t> bytes;
        return read_whole(bin_file, bytes) && fill(bytes.data(), int32_t(bytes.size()));
    }

    // A table's init with a cached copy: `read(bytes, size)` fills the table from the copy
    // (false when the copy is not whole), `load()` fills it from the data set and `image()`
    // gives the bytes of a fresh copy.
    template <class Read, class Load, class Image>
    static void init_table(const char* bin_file, Read read, Load load, Image image) {
        if (is_bin_current(bin_file) && read_bin(bin_file, read)) return;
        load();
        if (gen_bin_wanted()) write_bin(bin_file, image());
    }
    static bool gen_bin_wanted();

private:
    static bool read_whole(const char* bin_file, std::vector<uint8_t>& bytes);
};
