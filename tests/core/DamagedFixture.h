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
