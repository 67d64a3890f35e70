#pragma once
// What every harness shares: a scratch game folder made the current folder (a copy of the
// sample game folder, so the files a reader opens beside the one under test are sound), and
// a guard that turns the documented fatal end of the error report into a refusal.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Called once per process before the first input: makes and enters the scratch game folder.
void fuzz_enter_game_folder();

// Writes bytes under a game-folder name (backslashes allowed, as the game spells it).
void fuzz_write(const char* name, const uint8_t* data, size_t size);
void fuzz_write(const char* name, const std::vector<uint8_t>& bytes);
// Puts the sample file of that name back (or removes the file when the sample has none).
void fuzz_restore(const char* name);
// The bytes of a sample game file, empty when there is none.
std::vector<uint8_t> fuzz_sample(const char* name);

// Runs `body`; a fatal report inside it ends `body` and counts as a refusal (returns false).
bool fuzz_guard(const std::function<void()>& body);

// A long-name archive of the given members (name, bytes), as the game's archives are laid out.
std::vector<uint8_t>
fuzz_long_archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members);
// The same in the short-name form (the data sets' form).
std::vector<uint8_t>
fuzz_short_archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members);

// Splits an input into a selector (its first byte) and the rest.
struct FuzzInput {
    uint8_t selector = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};
FuzzInput fuzz_split(const uint8_t* data, size_t size);
