#include "render/AuxRenderView.h"

void AuxRenderView::init(View3D* view) {
    call_log.add("AuxRenderView::init()");
    owner = view;
}

void AuxRenderView::update() {
    call_log.add("AuxRenderView::update()");
}

void AuxRenderView::deinit() {
    if (!owner) return;
    call_log.add("AuxRenderView::deinit()");
    owner = nullptr;
}
