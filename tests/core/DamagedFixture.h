#pragma once
// The damaged files kept in tests/fixtures/damaged/: each once made a reader misbehave, and
// each reader's tests feed it its file to show that it is now refused.
#include "support/TestPaths.h"
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<uint8_t> damaged_fixture(const std::string& name) {
    std::ifstream in(std::string(MV_TEST_FIXTURES) + "/damaged/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files made by other software (tests/fixtures/realfiles/): the readers take them as the
// programs that made them do.
inline std::string real_file_path(const std::string& name) {
    return std::string(MV_TEST_FIXTURES) + "/realfiles/" + name;
}

inline std::vector<uint8_t> real_file_fixture(const std::string& name) {
    std::ifstream in(real_file_path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
