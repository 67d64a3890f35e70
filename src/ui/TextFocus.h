#pragma once
// The two widgets that can hold the keyboard for typing: a text box with the focus and an
// input box. While either is set, keys are text, not commands.
class Widget;

extern Widget* text_box_focus;
extern Widget* input_box_focus;
