// State files (".state"): any text read through ImportStateFile.
//
// The first input byte sets up the calculator (bit 0: shared memory pool,
// bit 1: "Always On", bit 2: switched off while importing); the rest is the
// file. A calculator with a program, registers and a stack is imported
// over. Afterwards:
//   - a good import leaves every mode in range, the program as the "Code"
//     entry holds it, the register count as the file says, the registers
//     above it zero, and exports to a file that imports to the same state;
//   - a failed import leaves the program, the registers and the stack as
//     they were, and, when the file was refused for a value out of range,
//     the modes too.
// Then keys are pressed over the imported state under the keystroke rules.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_file.h"
#include "fuzz/keystroke_harness.h"
#include "storage/ini_file.h"
#include "storage/settings.h"
#include "storage/state_file.h"

using namespace vexlo;
using namespace vexlo::fuzz;

// Runs of a loaded program are cut short: what its lines do is the
// keystroke fuzzer's business; here they only show the load left a program
// that runs.
static constexpr int kRunLineCap = 30;

namespace {

struct Snapshot {
    int mode, complement, wordSize, floatDigits, memoryModel, registerCount, lastLine, line;
    uint32_t flags;
    bool standardSeparators, stackLift, floatSci;
    std::array<uint8_t, kProgramLines> code;
    std::array<uint64_t, 5> stack;
    uint64_t index;
    uint32_t extension;
    std::array<uint64_t, kRegisterPoolSize> registers;
};

Snapshot Take(const CalcState& s) {
    Snapshot n{};
    n.mode = PersistentNumberMode(s);
    n.complement = s.m_complement;
    n.wordSize = s.m_wordSize;
    n.floatDigits = s.m_floatDigits;
    n.memoryModel = s.m_memoryModel;
    n.registerCount = s.m_registerCount;
    n.lastLine = s.m_program.m_lastLine;
    n.line = s.m_program.m_line;
    n.flags = s.m_flags;
    n.standardSeparators = s.m_standardSeparators;
    n.stackLift = s.m_stackLift;
    n.floatSci = n.mode == kModeFloat && s.m_floatSci;
    n.code = s.m_program.m_code;
    for (int i = 0; i < 4; ++i) n.stack[i] = s.m_stack[i].m_value;
    n.stack[4] = s.m_lastX.m_value;
    n.index = s.m_index.m_value;
    n.extension = s.m_index.m_extension;
    for (int k = 0; k < kRegisterPoolSize; ++k) n.registers[k] = s.m_registers[k].m_value;
    return n;
}

bool SameModes(const Snapshot& a, const Snapshot& b) {
    return a.mode == b.mode && a.complement == b.complement && a.wordSize == b.wordSize &&
           a.floatDigits == b.floatDigits && a.memoryModel == b.memoryModel && a.flags == b.flags &&
           a.standardSeparators == b.standardSeparators && a.floatSci == b.floatSci;
}
bool SameContents(const Snapshot& a, const Snapshot& b) {
    return a.code == b.code && a.lastLine == b.lastLine && a.line == b.line && a.stack == b.stack &&
           a.index == b.index && a.extension == b.extension && a.registers == b.registers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static CScratchFile scratch("import.state");
    if (size < 1 || size > 64 * 1024) return 0;
    const uint8_t setup = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    CKeystrokeHarness h(setup);
    h.runLineCap = kRunLineCap;
    h.PlayTokens("g R/S g GTO A 1 + GTO A g R/S DEC 1 2 3 STO 5 STO . 1 ENTER 4 CHS");
    if (setup & 4) h.PlayTokens("ON");
    int windowEnd = 8;
    Snapshot before;
    {
        std::lock_guard lk(h.state.m_lock);
        before = Take(h.state);
    }

    const StorageResult result = ImportStateFile(h.state, scratch.Write(text), windowEnd);
    Snapshot after;
    {
        std::lock_guard lk(h.state.m_lock);
        const CalcState& s = h.state;
        after = Take(s);
        CheckModes(s);
        CheckProgram(s);
        CheckRegistersAboveCount(s);
        FUZZ_RULE(windowEnd >= 8 && windowEnd <= 64, "window " + Num(windowEnd));
        if (!result.ok) {
            FUZZ_RULE(!result.message.empty(), "a failure without a message");
            FUZZ_RULE(SameContents(before, after), "a failed import changed the program, stack or registers");
            if (result.detail.starts_with("out of range"))
                FUZZ_RULE(SameModes(before, after), "a refused file changed the modes");
        } else {
            // The program is the "Code" entry.
            const CIniFile file = CIniFile::Parse(text);
            const auto code = GetProfileStruct(file, kProgramSection, "Code", 208);
            FUZZ_RULE(code.has_value(), "imported without a readable Code entry");
            // Empty lines at its end hold nothing to load; every line after
            // 000 is an instruction.
            int count = static_cast<int>(std::min<uint32_t>(GetLe32(code->data()), 204));
            while (count > 1 && (*code)[4 + count - 1] == 0) --count;
            FUZZ_RULE(s.m_program.m_lastLine == std::max(0, count - 1), "last line " + Num(s.m_program.m_lastLine));
            for (int n = 0; n < count; ++n)
                FUZZ_RULE(s.m_program.m_code[n] == (*code)[4 + n], "line " + Num(n));
            FUZZ_RULE(!HasLinesWithoutInstruction(s), "a line without an instruction was imported");
            if (const auto max = file.Get(kStateSection, "Max Registers"); max && ParseProfileInt(*max))
                FUZZ_RULE(s.m_registerCount == static_cast<int>(*ParseProfileInt(*max)),
                          "register count " + Num(s.m_registerCount));
            else   // the count as loading the program left it
                FUZZ_RULE(s.m_registerCount == ExpectedRegisterCount(s), "register count without an entry");
        }
    }

    if (result.ok) {
        // Export, import into a fresh calculator: the same state. (In
        // memory: the file layer was read above, and writing it would
        // flush a file to disk for every input.)
        CIniFile written;
        {
            std::lock_guard lk(h.state.m_lock);
            WriteStateSections(written, h.state, windowEnd);
        }
        CKeystrokeHarness other(setup);
        if (setup & 4) other.PlayTokens("ON");
        int otherWindow = 8;
        const StorageResult again =
            ImportStateSections(other.state, CIniFile::Parse(written.Serialize()), otherWindow, "exported.state");
        FUZZ_RULE(again.ok, "an exported state does not import: " + again.message + " " + again.detail);
        std::lock_guard lk(other.state.m_lock);
        const Snapshot copy = Take(other.state);
        FUZZ_RULE(SameModes(after, copy), "modes differ after export and import");
        FUZZ_RULE(SameContents(after, copy), "contents differ after export and import");
        FUZZ_RULE(copy.registerCount == after.registerCount && copy.stackLift == after.stackLift &&
                      otherWindow == windowEnd,
                  "register count, stack lift or window differ after export and import");
    }

    // Keys over the imported state. The file sets the register count and
    // the stack words as it likes; the rest of the rules hold.
    h.checkMemoryModel = false;
    h.checkNormalForms = false;
    h.Rebase();
    if (result.ok) CheckLoadedProgramKeeps(h);
    h.PlayTokens("ON ON g R/S SST SST g SST g R/S");
    h.PlayTokens("1 + f HEX f 0 HEX ENTER DEC RCL 1 f .");
    h.PlayTokens("R/S");
    return 0;
}
