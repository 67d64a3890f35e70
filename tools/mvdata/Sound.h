#pragma once
// Sounds synthesised from a small text source: `NAME.WAV.wave` becomes the mono PCM WAV file
// NAME.WAV. One command a line, `#` starts a comment; times in milliseconds, amplitudes from
// 0 to 1, one after the other:
//
//   format BITS RATE            8 or 16 bits, 8000 to 48000 samples a second (required first)
//   tone FREQUENCY MS AMPLITUDE a sine, faded in and out over its first and last 5 ms
//   noise MS AMPLITUDE SEED     white noise from a fixed generator
//   silence MS
//
// 8-bit samples are unsigned around 128, 16-bit ones signed, as WAV has them. The same source
// always gives the same bytes.
#include "Table.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace mvdata {

struct WaveSamples {
    int bits = 0;
    int rate = 0;
    std::vector<float> samples; // -1 .. 1
};

// The WAV file of mono samples.
inline std::vector<uint8_t> wav_image(const WaveSamples& w) {
    const uint32_t bytes_per_sample = uint32_t(w.bits / 8);
    const uint32_t data_size = uint32_t(w.samples.size()) * bytes_per_sample;
    std::vector<uint8_t> out;
    out.reserve(44 + data_size);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    put32(36 + data_size);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(uint32_t(w.rate));
    put32(uint32_t(w.rate) * bytes_per_sample);
    put16(uint16_t(bytes_per_sample));
    put16(uint16_t(w.bits));
    tag("data");
    put32(data_size);
    for (float s : w.samples) {
        float c = s < -1.0f ? -1.0f : s > 1.0f ? 1.0f : s;
        if (w.bits == 8)
            out.push_back(uint8_t(std::lround(128.0f + c * 127.0f)));
        else
            put16(uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    return out;
}

// Calls `command(at, cmd, rest)` for every command line of a source (`#` starts a comment):
// `at` names the line for errors, `rest` holds what follows the command word.
template <class F> void each_command(const std::string& text, const std::string& source, F command) {
    std::vector<std::string> lines = split_lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = trim(lines[n]);
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        command(where(source, int(n + 1)), cmd, in);
    }
}

inline WaveSamples wave_samples(const std::string& text, const std::string& source) {
    WaveSamples w;
    each_command(text, source, [&](const std::string& at, const std::string& cmd, std::istringstream& in) {
        if (cmd != "format" && w.bits == 0) throw BuildError(at, "the first command must be \"format\"");
        auto count_of = [&](double ms) {
            if (!(ms > 0) || ms > 60000) throw BuildError(at, "a length of 1 to 60000 ms is needed");
            return size_t(std::lround(ms * w.rate / 1000.0));
        };
        if (cmd == "format") {
            if (!(in >> w.bits >> w.rate) || (w.bits != 8 && w.bits != 16) || w.rate < 8000 || w.rate > 48000)
                throw BuildError(at, "format needs 8 or 16 bits and a rate of 8000 to 48000");
        } else if (cmd == "tone") {
            double freq = 0, ms = 0, amp = 0;
            if (!(in >> freq >> ms >> amp) || freq <= 0 || amp < 0 || amp > 1)
                throw BuildError(at, "tone needs a frequency, a length and an amplitude of 0 to 1");
            size_t count = count_of(ms), fade = size_t(w.rate / 200);
            for (size_t i = 0; i < count; ++i) {
                double env = 1.0;
                if (i < fade) env = double(i) / double(fade);
                if (count - i < fade) env = std::min(env, double(count - i) / double(fade));
                w.samples.push_back(float(amp * env * std::sin(2.0 * M_PI * freq * double(i) / w.rate)));
            }
        } else if (cmd == "noise") {
            double ms = 0, amp = 0;
            uint32_t seed = 0;
            if (!(in >> ms >> amp >> seed) || amp < 0 || amp > 1)
                throw BuildError(at, "noise needs a length, an amplitude of 0 to 1 and a seed");
            size_t count = count_of(ms);
            uint32_t state = seed * 2654435761u + 1;
            for (size_t i = 0; i < count; ++i) {
                state = state * 1664525u + 1013904223u;
                w.samples.push_back(float(amp * (double(state >> 8) / double(1u << 23) - 1.0)));
            }
        } else if (cmd == "silence") {
            double ms = 0;
            if (!(in >> ms)) throw BuildError(at, "silence needs a length");
            w.samples.insert(w.samples.end(), count_of(ms), 0.0f);
        } else {
            throw BuildError(at, "unknown command \"" + cmd + "\"");
        }
    });
    if (w.bits == 0) throw BuildError(source, "a sound needs \"format\" and at least one sample");
    return w;
}

inline std::vector<uint8_t> wave_file(const std::string& text, const std::string& source) {
    return wav_image(wave_samples(text, source));
}

} // namespace mvdata
