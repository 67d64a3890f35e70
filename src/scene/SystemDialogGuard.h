#pragma once
// Opened around a system message box: hands the display and the mouse cursor over to
// the system's dialog drawing, and takes them back when the box is closed.
class SystemDialogGuard {
public:
    void open();
    void close();
};
