/*
 * Builds a head-and-body file in memory from rows of test data: eight header bytes for magic,
 * version and count, low byte first, then one fixed-size record per row. The defaults give a
 * matching header, and a test overrides them to make the header disagree with the records.
 */
#pragma once
// Head-and-body files in bytes: a header and 82-byte records as the player's file holds them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct HeadBodyRow {
    std::string body, head, unit, display;
    char gender = 'M';
    uint8_t in_campaign = 1, outside_campaign = 1;
};

inline std::vector<uint8_t> head_body_file(const std::vector<HeadBodyRow>& rows, uint32_t magic = 0x5242484D,
                                           uint16_t version = 1, int32_t count = -1) {
    std::vector<uint8_t> b;
    for (int k = 0; k < 4; ++k)
        b.push_back(uint8_t(magic >> (8 * k)));
    b.push_back(uint8_t(version));
    b.push_back(uint8_t(version >> 8));
    // A count of -1 stands for the real number of rows; another value is written as given, so -3
    // becomes the bytes FD FF.
    const uint16_t n = uint16_t(count < -1 ? count : count == -1 ? int32_t(rows.size()) : count);
    b.push_back(uint8_t(n));
    b.push_back(uint8_t(n >> 8));
    for (const HeadBodyRow& r : rows) {
        uint8_t rec[82] = {};
        std::memcpy(rec, r.body.data(), std::min<size_t>(r.body.size(), 20));
        std::memcpy(rec + 20, r.head.data(), std::min<size_t>(r.head.size(), 20));
        // The unit code is padded with spaces, while the other text fields keep the record's
        // zeros. Longer text is cut to its field, and a name that fills its field has no
        // terminator.
        std::memset(rec + 40, ' ', 8);
        std::memcpy(rec + 40, r.unit.data(), std::min<size_t>(r.unit.size(), 8));
        rec[48] = uint8_t(r.gender);
        std::memcpy(rec + 49, r.display.data(), std::min<size_t>(r.display.size(), 31));
        rec[80] = r.in_campaign;
        rec[81] = r.outside_campaign;
        b.insert(b.end(), rec, rec + 82);
    }
    return b;
}
