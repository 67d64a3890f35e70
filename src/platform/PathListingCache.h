#pragma once
// The folder listings the path resolver keeps, global `path_listing_cache`. It is defined with
// the other globals, early, so that it outlives every object that opens a file at exit.
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <unordered_map>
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
    std::vector<std::string> names; // sorted, so the pick among case twins is stable
};

struct PathListingCache {
    std::mutex lock;
    std::unordered_map<std::string, DirListing> listings;
};

extern PathListingCache path_listing_cache;
