// The "Internal Memory" image of the settings store: any stored value
// restored through RestoreMemoryImage, as LoadSettings reads it (a buffer
// of 6824 zero bytes holding its own size field, overwritten by the stored
// value when that is not longer).
//
// The first input byte sets up the calculator (bit 0: shared memory pool);
// the rest is the stored value. The image is restored exactly when its size
// field, version and length name one of the two layouts; then the program
// ends before its first empty line, line 000 is empty, and the image built
// from the result restores to the same state. A refused image changes
// nothing. Then memory is divided as at start-up and keys are pressed under
// the keystroke rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/keystroke_harness.h"
#include "storage/ini_file.h"
#include "storage/settings.h"

using namespace vexlo;
using namespace vexlo::fuzz;

// Runs of a loaded program are cut short: what its lines do is the
// keystroke fuzzer's business; here they only show the load left a program
// that runs.
static constexpr int kRunLineCap = 30;

namespace {

struct Contents {
    std::array<uint8_t, kProgramLines> code;
    int lastLine, line;
    std::array<uint64_t, 5> stack;
    uint64_t index;
    uint32_t extension;
    std::array<uint64_t, kRegisterPoolSize> registers;
    bool operator==(const Contents&) const = default;
};

Contents Take(const CalcState& s) {
    Contents c{};
    c.code = s.m_program.m_code;
    c.lastLine = s.m_program.m_lastLine;
    c.line = s.m_program.m_line;
    for (int i = 0; i < 4; ++i) c.stack[i] = s.m_stack[i].m_value;
    c.stack[4] = s.m_lastX.m_value;
    c.index = s.m_index.m_value;
    c.extension = s.m_index.m_extension;
    for (int k = 0; k < kRegisterPoolSize; ++k) c.registers[k] = s.m_registers[k].m_value;
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1 || size > kMemoryImageSize + 64) return 0;
    const std::size_t stored = size - 1;
    if (stored > kMemoryImageSize) return 0;   // LoadSettings does not read a longer value

    MemoryImage image{};
    PutLe32(image.data(), static_cast<uint32_t>(kMemoryImageSize));
    std::memcpy(image.data(), data + 1, stored);
    const uint32_t sizeField = GetLe32(image.data());
    const uint32_t version = GetLe32(image.data() + 4);
    const bool layout1002 = sizeField >= 6824 && version == 1002 && stored == 6824;
    const bool layout1001 = sizeField == 6816 && version == 1001 && stored >= 6816;

    // As at start-up: memory is divided only after the image was restored.
    CKeystrokeHarness h(data[0] & ~1);
    h.runLineCap = kRunLineCap;
    h.PlayTokens("g R/S g GTO A 1 + GTO A g R/S DEC 1 2 3 STO 5 ENTER 4 CHS");
    bool restored;
    {
        std::lock_guard lk(h.state.m_lock);
        CalcState& s = h.state;
        const Contents before = Take(s);
        restored = RestoreMemoryImage(s, image, stored);
        FUZZ_RULE(restored == (layout1002 || layout1001), "restored " + Num(restored) + " an image of size " +
                                                               Num(sizeField) + ", version " + Num(version) +
                                                               ", length " + Num(stored));
        CheckModes(s);
        CheckProgram(s);
        if (!restored) {
            FUZZ_RULE(Take(s) == before, "a refused image changed the calculator");
        } else {
            const CProgEntry& p = s.m_program;
            FUZZ_RULE(p.m_code[0] == 0, "line 000 restored as " + Num(p.m_code[0]));
            const std::size_t codeAt = layout1002 ? 6616 : 6608;
            const std::size_t registersAt = layout1002 ? 120 : 112;
            for (int n = 1; n <= p.m_lastLine; ++n) {
                FUZZ_RULE(p.m_code[n] != 0, "an empty line inside the program at " + Num(n));
                FUZZ_RULE(p.m_code[n] == image[codeAt + n], "line " + Num(n));
            }
            if (p.m_lastLine < kMaxLastLine && image[codeAt + p.m_lastLine + 1] < kInstructionRows &&
                image[codeAt + p.m_lastLine + 1] != 0)
                FUZZ_RULE(std::clamp<int32_t>(static_cast<int32_t>(GetLe32(image.data() + 12)), 0, kMaxLastLine) ==
                              p.m_lastLine,
                          "the program was cut short at " + Num(p.m_lastLine));
            for (int i = 0; i < 4; ++i)
                FUZZ_RULE(s.m_stack[i].m_value == GetLe64(image.data() + 16 + 16 * i + 8), "stack " + Num(i));
            for (int k = 0; k < kRegisterPoolSize; ++k)
                FUZZ_RULE(s.m_registers[k].m_value == GetLe64(image.data() + registersAt + 16 * k + 8),
                          "register " + Num(k));

            // The image of what was restored restores to the same.
            const MemoryImage rebuilt = BuildMemoryImage(s);
            CalcState copy;
            FUZZ_RULE(RestoreMemoryImage(copy, rebuilt, rebuilt.size()), "a built image is refused");
            FUZZ_RULE(Take(copy) == Take(s), "a built image restores to another state");
        }
        // Start-up divides memory after loading.
        if (data[0] & 1) s.m_memoryModel = kMemoryShared;
        s.RecomputeMemory();
        CheckMemoryModel(s);
    }

    h.checkNormalForms = false;   // the image holds the stack words as they were stored
    h.Rebase();
    h.PlayTokens("g R/S SST SST g SST g R/S 1 + HEX f 0");
    h.PlayTokens("R/S");
    return 0;
}
