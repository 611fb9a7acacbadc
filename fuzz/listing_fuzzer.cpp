// Program listings (".txt"): any text read through ReadProgramListing,
// which re-enters each numbered line's key codes through the program
// recorder.
//
// The first input byte sets up the calculator (bit 0: shared memory pool);
// the rest is the file. Whatever the text, the program holds only complete
// instructions after line 000, the pointer is on the last line entered, a
// failure carries one of the two listing messages, and the listing of what
// was loaded loads again to the same lines. Then the program is stepped
// and run under the keystroke rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

std::vector<std::string> LineTexts(CalcState& s) {
    std::lock_guard lk(s.m_lock);
    std::vector<std::string> lines;
    for (int n = 0; n <= s.m_program.m_lastLine; ++n) lines.push_back(ProgramLineText(s, n));
    return lines;
}

bool IsListingMessage(const std::string& message) {
    return message.starts_with("Invalid Program Code encountered. Line: ") ||
           message.starts_with("Incomplete command - missing operator. Line: ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static CScratchFile scratch("listing.txt");
    if (size < 1 || size > 16384) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    CKeystrokeHarness h(data[0]);
    h.runLineCap = kRunLineCap;
    const StorageResult result = ReadProgramListing(h.state, scratch.Write(text));
    std::string listing;
    {
        std::lock_guard lk(h.state.m_lock);
        const CProgEntry& p = h.state.m_program;
        CheckProgram(h.state);
        CheckMemoryModel(h.state);
        FUZZ_RULE(p.m_code[0] == 0, "a listing wrote line 000");
        FUZZ_RULE(p.m_matchRow == 0 && p.m_matchKeys == 0, "a half-matched instruction left behind");
        FUZZ_RULE(p.m_line == p.m_lastLine, "pointer " + Num(p.m_line) + ", last line " + Num(p.m_lastLine));
        for (int n = 1; n <= p.m_lastLine; ++n)
            FUZZ_RULE(p.m_code[n] >= 1 && p.m_code[n] <= kLastInstructionRow, "line " + Num(n) + " is no instruction");
        if (!result.ok) FUZZ_RULE(IsListingMessage(result.message), "failure message \"" + result.message + "\"");
        listing = ProgramListingText(h.state, "fuzz");
    }

    // What was loaded lists and loads again to the same lines.
    const std::vector<std::string> loaded = LineTexts(h.state);
    CKeystrokeHarness again(data[0]);
    const StorageResult reread = ReadProgramListing(again.state, scratch.Write(listing));
    FUZZ_RULE(reread.ok, "the listing of a loaded program fails: " + reread.message);
    const std::vector<std::string> reloaded = LineTexts(again.state);
    FUZZ_RULE(reloaded == loaded, "the listing loads back to " + Num(reloaded.size()) + " lines, not " +
                                      Num(loaded.size()));

    h.PlayTokens("g R/S SST g SST BSP g R/S GTO . 0 0 1 SST");
    h.PlayTokens("R/S");
    h.PlayTokens("GSB 1 2 ENTER R/S f 0");
    return 0;
}
