#pragma once
// A lamp (class 10). Its reach is set once when it is made: the big lamps (types 69 and 71)
// reach half the largest radius, the others a quarter.
#include "item/Item.h"

class ItemLight : public Item {
public:
    // The saved record: the item's own, then this kind's chunks.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    float radius = 0;
    float intensity = 0;

    ItemLight* as_light() override { return this; }
    void on_create() override;
};
