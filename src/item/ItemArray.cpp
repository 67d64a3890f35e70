/*
 * Makes, numbers and deletes the placed items, choosing the C++ class of each from its record.
 * add_item builds an item from a template, gives it a number and lets it set itself up; del_item
 * and free_all let it react before it is destroyed. Slots are nulled, not closed up, so the
 * numbers other data holds stay valid.
 */
#include "item/ItemArray.h"

#include "item/ItemBench.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemDish.h"
#include "item/ItemDoor.h"
#include "item/ItemDoorLeaf.h"
#include "item/ItemFoodLift.h"
#include "item/ItemLight.h"
#include "item/ItemMainTableware.h"
#include "item/ItemRes.h"
#include "item/ItemScreen.h"
#include "item/ItemSeat.h"
#include "item/ItemStage.h"
#include "item/ItemStageProp.h"
#include "item/ItemStair.h"
#include "item/ItemTableware.h"
#include "item/ItemTimedItem.h"
#include "item/ItemTintedItem.h"

ItemArray::~ItemArray() {
    free_all();
}

// Class alone or class with type decides. A missing record, an unlisted class or an unmatched type
// gives a plain Item: class 21 with type 132 is tableware, with type 135 it is not.
Item* ItemArray::create_item(int32_t item_id) {
    const ItemInfo* info = item_res.find_record(item_id);
    const int32_t item_class = info ? info->item_class : 0, type = info ? info->item_type : 0;
    switch (item_class) {
    case 1:
        return new ItemMainTableware;
    case 3:
        return type == 8 ? static_cast<Item*>(new ItemSeat) : new ItemDiningChair;
    case 6:
        if (type == 59 || type == 60) return new ItemDoorLeaf;
        break;
    case 7:
        if (type == 61) return new ItemScreen;
        break;
    case 8:
        return new ItemDish;
    case 9:
        return new ItemFoodLift;
    case 10:
        return new ItemLight;
    case 11:
        return new ItemDoor;
    case 12:
        return new ItemStageProp;
    case 14:
        if (type == 87) return new ItemTintedItem;
        break;
    case 15:
        return new ItemBench;
    case 16:
        return new ItemStage;
    case 17:
        return new ItemStair;
    case 18:
        if (type == 123) return new ItemDiningTable;
        break;
    case 21:
        if (type >= 131 && type <= 136 && type != 135) return new ItemTableware;
        break;
    case 22:
        return new ItemTimedItem;
    }
    return new Item;
}

int32_t ItemArray::add_item(const Item& templ) {
    Item* item = create_item(templ.item_id);
    item->copy_from(templ);
    int32_t n;
    if (!freed.empty()) {
        // The latest freed number goes first: after deleting 3 and then 8, the next item becomes
        // 8.
        n = freed.back();
        freed.pop_back();
        items[size_t(n - 1)] = item;
    } else {
        items.push_back(item);
        n = size();
    }
    // This replaces the number copied from the template. init has to follow copy_from, as it works
    // out the far corner from the record and sizes the user slots. on_create comes last, when the
    // item is complete and can be found under its number.
    item->recno = n;
    item->init(templ.item_id, templ.direction, templ.x1, templ.y1);
    item->on_create();
    return n;
}

void ItemArray::del_item(int32_t n) {
    Item* item = get(n);
    if (!item) return;
    // This runs while the item is whole and still in its slot; from the destructor the derived
    // version could no longer be reached.
    item->on_delete();
    delete item;
    items[size_t(n - 1)] = nullptr;
    freed.push_back(n);
}

void ItemArray::free_all() {
    for (int32_t n = size(); n >= 1; --n)
        if (Item* item = items[size_t(n - 1)]) {
            // Clearing the whole array gives each item the same notice as a single deletion.
            item->on_delete();
            delete item;
        }
    items.clear();
    freed.clear();
}
