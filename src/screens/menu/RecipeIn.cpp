#include "screens/menu/RecipeIn.h"

#include "screens/hud/SuppList.h"

void RecipeIn::close() {
    call_log.add("RecipeIn::close()");
    if (supplier_panel.visible) supplier_panel.close();
    opened = 0;
}
