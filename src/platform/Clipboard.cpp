/*
 * Wraps SDL's clipboard calls in yes-or-no answers, and frees the text SDL hands out after looking
 * at it.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

bool clipboard_empty() {
    return SDL_SetClipboardText("") == 0;
}

bool clipboard_has_text() {
    return SDL_HasClipboardText() == SDL_TRUE;
}

bool clipboard_look_at_text() {
    char* text = SDL_GetClipboardText();
    bool found = text && *text;
    SDL_free(text);
    return found;
}
