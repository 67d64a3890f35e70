#pragma once
// Marks a section of the CPU profiler for the life of the object.
#include "shell/CpuUsage.h"

class ProfileScope {
public:
    int32_t id;
    explicit ProfileScope(int32_t section) : id(section) { cpu_usage.begin(id); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
    ~ProfileScope() { cpu_usage.end(id); }
};
