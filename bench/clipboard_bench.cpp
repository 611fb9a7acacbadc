// Clipboard text of a megabyte: Paste Special's five readings and Paste's
// key list, the work done before the dialog opens or the first key is
// typed. Throughput in bytes per second.
#include <benchmark/benchmark.h>

#include <string>

#include "display/clipboard_text.h"
#include "display/paste_special.h"

namespace vexlo::bench {
namespace {

// A megabyte of what a clipboard may hold: a long number, then log-like
// text with digits, points, signs and control characters.
std::string MegabyteOfText() {
    std::string text(" -" + std::string(4096, '7') + ".25e3 ");
    const std::string line = "0x7ffd5e2c1a40 -12.5e-3\tstack\x01frame\r\n";
    while (text.size() < (1u << 20)) text += line;
    return text;
}

void BM_PasteSpecialReadings(benchmark::State& st) {
    const std::string text = MegabyteOfText();
    for (auto _ : st) benchmark::DoNotOptimize(ReadPasteText(text));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PasteSpecialReadings)->Unit(benchmark::kMillisecond);

void BM_PasteKeys(benchmark::State& st) {
    const std::string text = MegabyteOfText();
    for (auto _ : st) benchmark::DoNotOptimize(PasteKeys(text));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PasteKeys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vexlo::bench
