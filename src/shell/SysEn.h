#pragma once
// The engine's system object: it starts and stops the 3D engine around the main window,
// handles the window messages the engine cares about (activation, sizing, monitor power),
// restores the device, changes the display mode, presents frames and takes screenshots.
#include "shell/AppWindow.h"

struct WindowRect;

class SysEn : public AppWindow {
public:
    static constexpr int SHARED_BUFFER_SIZE = 65536;

    // The device presents at once instead of waiting for the retrace; the frame loop then
    // runs at 500 frames per second instead of 30.
    uint8_t immediate_present = 0;
    // Movies play only with this switch on; nothing in the game turns it on.
    uint8_t movie_switch = 0;
    // Lent to the resource archives for reads that need no buffer of their own; taken by the
    // first start-up, given back at exit.
    uint8_t* shared_buffer = nullptr;

    SysEn();
    ~SysEn() override;

    int32_t init(void* instance);
    void deinit() override;
    intptr_t handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam,
                            intptr_t lparam) override;
    void on_deactivate() override;
    void on_activate() override;
    virtual void before_init() {}
    virtual void restore_device();
    // Gives the 2D surfaces the device's current back buffer and depth surface.
    void wrap_device_surfaces();
    virtual int32_t set_display_mode(uint8_t windowed, int32_t row, uint8_t force);

    // Switches to the video configuration's size and window flag when the table has it.
    void apply_video_config(uint8_t force);

    int32_t init_3d();
    void deinit_3d();
    void present_frame();
    void capture_screen();

    // The client rectangle kept at 4:3 while an edge is dragged; dx, dy: frame minus client.
    static void keep_aspect(uintptr_t edge, WindowRect& rect, int dx, int dy);

protected:
    bool is_windowed() const;
    bool is_device_ready() const;

private:
    // Until the frame display draws the views, a presented frame is followed by a clear.
    void clear_frame();
    void redraw_without_interface();
};

// An upper bound that the model loader applies to a model's own limit value.
extern float model_load_cap;
