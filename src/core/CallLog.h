#pragma once
// A record of calls into operations whose subsystem keeps no state of its own yet, so that a
// test can check that a sequence reached them, in order. Only such operations write here.
// Recording is off unless a test turns it on, so the running game never grows the list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CallLog {
public:
    // Starts recording from an empty list.
    void start();
    // Stops recording; the lines stay until the next start or clear.
    void stop() { recording = false; }
    void clear() { entries.clear(); }
    bool is_recording() const { return recording; }

    // One line: the operation's name and its arguments, printf-style.
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const std::vector<std::string>& lines() const { return entries; }
    // Position of the first line equal to `line` at or after `from`, or -1.
    int find(const std::string& line, std::size_t from = 0) const;
    bool contains(const std::string& line) const { return find(line) >= 0; }

private:
    bool recording = false;
    std::vector<std::string> entries;
};

extern CallLog call_log;

// The base of a stand-in owner: the game's load, release and live-data orders call its
// operations at their places, and each call is one line under its class name.
// The class that replaces it keeps the same operations.
class StandIn {
public:
    explicit StandIn(const char* class_name) : stand_in_class(class_name) {}

    // Load and release of a table, an array or a hand-wired screen; reset and emptying of a
    // live array.
    void init() const;
    void deinit() const;
    // A screen's life as a widget, with `Widget::create`'s arguments.
    void create(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t scale, uint8_t input,
                uint8_t visible) const;
    void destroy() const;

private:
    const char* stand_in_class;
};
