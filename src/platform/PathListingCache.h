#pragma once
// The folder listings the path resolver keeps, global `path_listing_cache`. It is defined with
// the other globals, early, so that it outlives every object that opens a file at exit.
#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct DirListing {
    struct timespec mtime {};
    struct timespec ctime {};
    dev_t device = 0;
    ino_t inode = 0;
    // The folder had not changed for a while when it was read: the listing holds while its
    // times stay. A listing read soon after a change is read again at its next use (see
    // PathResolve.cpp).
    bool settled = false;
    // Tells this reading of the folder from every other one (of any folder).
    uint64_t generation = 0;
    std::vector<std::string> names; // sorted, so the pick among case twins is stable
    std::vector<uint8_t> types;     // each name's kind as the listing gave it (DT_REG, ...)
    // The names of plain ASCII bytes by their ASCII lower-case form (form, name), sorted: the
    // candidates of a case-blind look-up, which strcasecmp still confirms.
    std::vector<std::pair<std::string, std::string>> folded;
    // The names with other bytes, whose case folding depends on the locale: always compared.
    std::vector<std::string> unfolded;
};

struct PathListingCache {
    std::mutex lock;
    std::unordered_map<std::string, DirListing> listings;
    uint64_t readings = 0;
};

extern PathListingCache path_listing_cache;
