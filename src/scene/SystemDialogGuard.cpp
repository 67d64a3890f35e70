#include "scene/SystemDialogGuard.h"

// The 3D view layer has no full-screen surface to hand over yet; a windowed SDL
// message box needs nothing from it.
void SystemDialogGuard::open() {}
void SystemDialogGuard::close() {}
