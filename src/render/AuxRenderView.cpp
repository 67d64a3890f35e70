#include "render/AuxRenderView.h"

// Nothing asks more of the view than its life with its owner: its targets are never drawn into.
void AuxRenderView::init(View3D* view) {
    owner = view;
}

void AuxRenderView::update() {}

void AuxRenderView::deinit() {
    owner = nullptr;
}
