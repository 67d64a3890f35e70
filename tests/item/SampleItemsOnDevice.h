#pragma once
// The sample item tables with their models on the device, as the game finds them.
#include "SampleItemSet.h"
#include "render/GameFolderDevice.h"
#include "tables/AnimationRes.h"

class SampleItemsOnDevice : public GameFolderDevice {
protected:
    void SetUp() override {
        GameFolderDevice::SetUp();
        open_sample_items();
        open_item_model_dir();
        animation_res.init();
    }
    void TearDown() override {
        for (int32_t n = 1; n <= item_res.item_count; ++n)
            item_res.get_item(n)->release_model();
        animation_res.deinit();
        model_dir.deinit();
        close_sample_items();
        GameFolderDevice::TearDown();
    }
};
