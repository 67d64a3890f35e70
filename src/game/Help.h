#pragma once
// The hover-help texts, global `help`, read from a file of RESOURCE\. Only the file it was
// given and whether it is loaded stand here.
#include <cstdint>
#include <string>

class Help {
public:
    uint8_t loaded = 0;
    std::string file_name;

    void init(const char* name) {
        if (loaded) return;
        file_name = name;
        loaded = 1;
    }
    void free() {
        loaded = 0;
        file_name.clear();
    }
};

extern Help help;
