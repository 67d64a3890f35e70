// The recipe research's saved section.
#include "food/RecipeResearch.h"

int32_t RecipeResearch::write_save(File* file) {
    return research_list.write_file(file) && second_list.write_file(file);
}

int32_t RecipeResearch::read_save(File* file) {
    research_list.clear();
    second_list.clear();
    if (research_list.read_file(file) && second_list.read_file(file)) return 1;
    research_list.clear();
    second_list.clear();
    return 0;
}
