/*
 * Owns one menu tree and passes drawing and input to its root; without a root, both do nothing.
 */
#include "city/EditMenu.h"

void EditMenu::set_root(EditMenuItem* item) {
    clear();
    root = item;
    if (!root) return;
    root->head.visible = 0;
    root->pressed = 0;
    root->expand();
}

void EditMenu::clear() {
    delete root;
    root = nullptr;
}

void EditMenu::disp(uint8_t layer) {
    if (root) root->disp(layer, ROOT_X, ROOT_Y);
}

int32_t EditMenu::detect() {
    return root && root->detect() ? 1 : 0;
}
