// The uniform and recipe-research pages of the management tab and the uniform page's 3D staff
// previews. The pages hold their places in the tab's drawing and input passes; they draw no
// figure, row or preview and take no input.
#include "screens/report/RepoMana.h"

int32_t RepoMana::disp_uniform_page() {
    return 1;
}

int32_t RepoMana::disp_uniform_texts() {
    return 1;
}

int32_t RepoMana::detect_uniform_page() {
    return 0;
}

void RepoMana::refresh_previews() {}

void RepoMana::clear_previews() {}

void RepoMana::render_previews() {}

void RepoMana::build_research_rows() {
    research_row_count = 0;
}

int32_t RepoMana::disp_research_page() {
    return 1;
}

int32_t RepoMana::disp_research_texts() {
    return 1;
}

int32_t RepoMana::detect_research_page() {
    return 0;
}
