#pragma once
// The desktop clipboard, as far as the game touches it: it can empty it and look at the
// text on it, nothing more.

// Empties the clipboard; false when the clipboard cannot be reached.
bool clipboard_empty();
// True when text is on the clipboard.
bool clipboard_has_text();
// Reads the text on the clipboard and lets it go again; false when there is none.
bool clipboard_look_at_text();
