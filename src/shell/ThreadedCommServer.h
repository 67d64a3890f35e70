#pragma once
// A network server run on a worker thread of its own; its owner's dispatcher wakes the owner
// when the worker has news.
#include <cstdint>

class ThreadedCommServer {
public:
    virtual ~ThreadedCommServer() = default;
    int32_t running = 0;

    // Carries out the worker's messages within `ms` milliseconds.
    virtual void process(uint32_t ms);
};
