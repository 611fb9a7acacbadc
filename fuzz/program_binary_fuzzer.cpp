// Binary program files (".vxl"): any bytes read through ReadProgramBinary.
//
// The first input byte sets up the calculator (bit 0: shared memory pool);
// the rest is the file. After the read the program must be exactly what the
// file holds when the file is good, and untouched otherwise; then the loaded
// program is listed, stepped through and run, under the keystroke rules.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/instruction_table.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/keystroke_harness.h"
#include "storage/program_file.h"

using namespace vexlo;
using namespace vexlo::fuzz;

// Runs of a loaded program are cut short: what its lines do is the
// keystroke fuzzer's business; here they only show the load left a program
// that runs.
static constexpr int kRunLineCap = 30;

namespace {

// What the file says, worked out here from the format alone: the header,
// N code bytes, of which the first 204 count; empty lines at the end hold
// nothing to load; line 000 may hold any row, every later line must be an
// instruction (neither the empty row 0 nor the return marker).
struct Expected {
    bool good = false;
    std::array<uint8_t, kProgramLines> codes{};
    int count = 0;   // lines loaded, at most 204
};

Expected Expect(std::string_view file) {
    Expected e;
    if (file.size() < 7 || std::memcmp(file.data(), "Vexlo", 5) != 0 || file[5] != 1) return e;
    const std::size_t n = static_cast<uint8_t>(file[6]);
    if (file.size() < 7 + n) return e;
    int count = static_cast<int>(std::min<std::size_t>(n, kProgramLines));
    for (int i = 0; i < count; ++i) e.codes[i] = static_cast<uint8_t>(file[7 + i]);
    while (count > 1 && e.codes[count - 1] == 0) e.codes[--count] = 0;
    if (count > 0 && e.codes[0] >= kInstructionRows) return e;
    for (int i = 1; i < count; ++i)
        if (e.codes[i] == 0 || e.codes[i] > kLastInstructionRow) return e;
    e.count = count;
    e.good = true;
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static CScratchFile scratch("program.vxl");
    if (size < 1 || size > 1024) return 0;
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);

    CKeystrokeHarness h(data[0]);
    h.runLineCap = kRunLineCap;
    // A program already in memory, so that "untouched" means something:
    // LBL A, 1, +, GTO A.
    h.PlayTokens("g R/S g GTO A 1 + GTO A g R/S");
    std::array<uint8_t, kProgramLines> before{};
    {
        std::lock_guard lk(h.state.m_lock);
        before = h.state.m_program.m_code;
        FUZZ_RULE(h.state.m_program.m_lastLine == 4, "the starting program");
    }

    const Expected expected = Expect(file);
    const StorageResult result = ReadProgramBinary(h.state, scratch.Write(file));
    {
        std::lock_guard lk(h.state.m_lock);
        const CProgEntry& p = h.state.m_program;
        FUZZ_RULE(result.ok == expected.good, "read " + Num(result.ok) + ", the format says " + Num(expected.good));
        CheckProgram(h.state);
        CheckMemoryModel(h.state);
        if (result.ok) {
            FUZZ_RULE(p.m_lastLine == std::max(0, std::min(expected.count, 204) - 1), "last line " + Num(p.m_lastLine));
            FUZZ_RULE(p.m_line == 0, "the pointer after loading " + Num(p.m_line));
            for (int n = 0; n < expected.count; ++n)
                FUZZ_RULE(p.m_code[n] == expected.codes[n], "line " + Num(n));
        } else {
            FUZZ_RULE(!result.message.empty(), "a refused file without a message");
            FUZZ_RULE(p.m_code == before && p.m_lastLine == 4, "a refused file changed the program");
        }
    }
    h.Rebase();
    if (result.ok) CheckLoadedProgramKeeps(h);

    // The loaded program, listed, stepped and run.
    {
        std::lock_guard lk(h.state.m_lock);
        const std::string listing = ProgramListingText(h.state, "fuzz");
        FUZZ_RULE(listing.size() < 64 * 1024, "listing size " + Num(listing.size()));
    }
    h.PlayTokens("g R/S SST SST g SST g SST g R/S");
    h.PlayTokens("SST R/S");
    h.PlayTokens("GSB A 1 2 3 + ENTER R/S f 0");
    return 0;
}
