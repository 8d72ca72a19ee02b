// What every fuzz target needs: a headless console on a virtual clock, working in a
// temporary folder of its own, fresh state for each input, and program runs that end
// instead of waiting when their keys are used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fuzz {

// The input as bytes.
inline std::string_view bytes_of(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process, from LLVMFuzzerInitialize: makes the working folder (removed at exit),
// moves into it and maps drive C onto it. The file names among libFuzzer's arguments (inputs,
// corpus folders, artifact prefix, dictionary) are made absolute first, so that they still
// name what they named before the move.
void start_console(int* argc, char*** argv);
// Before each input: the console (screen, keys, files, handlers, sounds, clock) and the
// shared state of common (shared, stock, stock options, profile) as at start-up.
void reset_console();

// Runs `body` as a program run typing the key script `keys`; returns its exit status.
// When the keys are used up the next wait for a key ends the run (status 3), so no input
// can make a target wait.
int run(const std::string& keys, const std::function<void()>& body);

// Host path of the working folder, with a trailing "/".
const std::string& work_folder();
// Writes `bytes` as the file `name` of the working folder.
void put_file(const std::string& name, std::string_view bytes);
// Removes the file `name` of the working folder (nothing when there is none).
void remove_file(const std::string& name);

}  // namespace fuzz
