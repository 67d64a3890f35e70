/*
 * Ties an object's lifetime to its device's live list: construction tracks it, the last release
 * deletes it, and destruction untracks it unless device is null.
 */
#include "platform/gfx/GfxResource.h"

#include "platform/gfx/GfxDevice.h"

GfxResource::GfxResource(GfxDevice* device, uint32_t pool) : device(device), pool(pool) {
    if (device) device->track(this);
}

GfxResource::~GfxResource() {
    if (device) device->untrack(this);
}

uint32_t GfxResource::add_ref() {
    return ++refs;
}

uint32_t GfxResource::release() {
    if (refs == 0) return 0;
    uint32_t left = --refs;
    if (left == 0) delete this;
    return left;
}
