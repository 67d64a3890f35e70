#include "view/CinematicsPanel.h"

#include "render/TextureManager.h"
#include "shell/InputDevice.h"

#include <cstring>

bool CinematicsPanel::Fade::is_done(uint32_t now) const {
    if (mode != FADE_IN && mode != FADE_OUT) return true;
    return start != 0 && int32_t(now - start) >= duration;
}

void CinematicsPanel::Fade::set(int32_t set_mode, int32_t set_duration, int32_t set_delay) {
    mode = int8_t(set_mode);
    start = 0;
    duration = set_duration;
    delay = set_delay;
}

void CinematicsPanel::open() {
    input_device.hide_cursor();
    visible = 1;
    drawn = 0;
    state = 2;
}

void CinematicsPanel::close() {
    release_text();
    input_device.show_cursor();
    visible = 0;
    drawn = 0;
    state = 0;
}

void CinematicsPanel::set_caption(const char* text) {
    caption.assign(text ? text : "");
    if (caption.size() > CAPTION_SIZE) caption.resize(CAPTION_SIZE);
}

void CinematicsPanel::set_text_texture(const char* name) {
    if (!name) name = "";
    if (std::strlen(name) > TEXTURE_NAME_SIZE) return;
    text_texture_name = name;
    release_text();
    if (!text_texture_name.empty()) text_texture = texture_manager.get(text_texture_name.c_str());
}

void CinematicsPanel::set_paragraph_text(const char* text, int16_t width) {
    if (!text || !text[0] || width <= 0) return;
    release_text();
    paragraph = unescape(text);
    paragraph_width = width;
}

std::string CinematicsPanel::unescape(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        if (!p[1]) break; // a trailing backslash is dropped
        ++p;
        out += *p == 'n' ? '\n' : *p;
    }
    return out;
}

void CinematicsPanel::release_text() {
    if (text_texture) texture_manager.release(text_texture);
    text_texture = nullptr;
    paragraph.clear();
}
