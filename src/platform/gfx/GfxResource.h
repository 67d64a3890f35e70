#pragma once
// The base of every object the device hands out: reference counted, created holding one
// reference, destroyed when the last one is released. Objects of the default pool live
// on the graphics card only and must all be released before the device can be reset.
#include <cstdint>

class GfxDevice;

class GfxResource {
public:
    GfxResource(GfxDevice* device, uint32_t pool);
    GfxResource(const GfxResource&) = delete;
    GfxResource& operator=(const GfxResource&) = delete;

    virtual uint32_t add_ref();
    virtual uint32_t release();
    uint32_t get_ref_count() const { return refs; }
    uint32_t get_pool() const { return pool; }
    GfxDevice* get_device() const { return device; }

    // Called by the device when it goes away while the object is still referenced:
    // the GL objects are deleted and the object keeps only its description.
    virtual void orphan() = 0;

protected:
    virtual ~GfxResource();

    GfxDevice* device;
    uint32_t pool;
    uint32_t refs = 1;

    friend class GfxDevice;
    GfxResource* next_live = nullptr; // device's list of live objects
    GfxResource* prev_live = nullptr;
};
