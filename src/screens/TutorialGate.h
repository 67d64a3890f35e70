#pragma once
// While a tutorial runs and the in-game option menu is shown, the other screens neither draw nor
// take input; only the pop-up windows that keep working (the option menu's own) react.

// True while the gate holds the other screens back.
bool tutorial_gate_closed();
