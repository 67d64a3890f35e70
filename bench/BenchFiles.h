#pragma once
// Scratch files for the benchmarks, and the peer programs they run.
#include <cstdint>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed at exit.
const std::string& bench_folder();
void bench_write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// English-like text of `size` bytes (words, spaces, punctuation, line ends), the same every run.
std::vector<uint8_t> bench_text(size_t size);
std::vector<uint8_t> bench_random_bytes(size_t size);
// Writes over memory twice the size of the processor's last cache, so that what a timed step reads next
// comes from memory as it does in play, not from a cache that the step before filled.
void bench_empty_caches();
// Runs a program (searched in PATH) with its standard input and output redirected to files
// (empty: left alone); true when it ran and ended with status 0.
bool bench_run(const std::vector<std::string>& argv, const std::string& in, const std::string& out);
// Runs a peer program that prints the seconds it measured as its first word, its output in
// `out`; those seconds, or 0 when it failed or printed none.
double bench_run_seconds(const std::vector<std::string>& argv, const std::string& out);
