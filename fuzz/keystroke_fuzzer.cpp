// Keystrokes: any byte string played on a headless calculator, one action
// per byte (a key, or time passing), with the calculator's rules checked
// after every key (see keystroke_harness.h). The first byte sets up the
// calculator: bit 0 the shared memory pool, bit 1 "Always On".
//
// The number of keys pressed and program lines run is printed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/keystroke_harness.h"

using namespace vexlo::fuzz;

namespace {
constexpr std::size_t kMaxActions = 4096;

void PrintKeys() {
    std::fprintf(stderr, "keystroke fuzzer: %llu keys pressed and program lines run\n",
                 static_cast<unsigned long long>(KeysPressed().load()));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool registered = (std::atexit(PrintKeys), true);
    (void)registered;
    if (size < 1 || size > kMaxActions + 1) return 0;
    CKeystrokeHarness h(data[0]);
    h.Play(data + 1, size - 1);
    return 0;
}
