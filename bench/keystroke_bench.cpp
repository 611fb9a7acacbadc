// One keystroke of each kind, each followed by the display text rebuild it
// asks for.
#include <benchmark/benchmark.h>

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_host.h"

namespace vexlo::bench {
namespace {

struct KeyKind {
    const char* name;
    const char* setup;   // pressed once before timing
    const char* keys;    // pressed once per iteration; the time is per key
};

// Each key sequence leaves the calculator where another round can follow,
// doing the same work: no number grows into an overflow, no digit is
// refused. (With Y, Z and T equal, "+ CHS" takes X round a short cycle.)
constexpr std::array<KeyKind, 14> kKinds = {{
    {"HEX digits 1 2 3 4, ENTER", "HEX", "1 2 3 4 ENTER"},
    {"ENTER", "HEX 1 2", "ENTER"},
    {"integer + then CHS", "DEC 1 2 ENTER ENTER ENTER", "+ CHS"},
    {"integer / (DEC, one's)", "DEC f 1 7 ENTER ENTER ENTER", "/ 7"},
    {"CHS", "DEC 5", "CHS"},
    {"f-shifted bit op (AND)", "HEX F F ENTER", "f * ENTER"},
    {"g-shifted #B", "HEX F F", "g 7"},
    {"number mode key", "DEC 1 2 3 4", "HEX DEC"},
    {"STO then RCL", "HEX 1 2", "STO 5 RCL 5"},
    {"FLOAT + then CHS", "f RCL 4 1 . 5 ENTER ENTER ENTER", "+ CHS"},
    {"FLOAT digit entry", "f RCL 4", "1 . 5 ENTER"},
    {"f prefix", "", "f"},
    {"program mode: record, delete", "g R/S", "+ BSP"},
    {"program mode: SST", "g R/S 1 2 3 4 5 6 7 8 9", "SST"},
}};

void BM_Keystroke(benchmark::State& st) {
    const KeyKind& kind = kKinds[static_cast<std::size_t>(st.range(0))];
    CBenchHost host;
    host.Press(kind.setup);
    const std::vector<int> keys = CBenchHost::Keys(kind.keys);
    for (auto _ : st) host.Press(keys);
    st.SetLabel(kind.name);
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(keys.size()));
    st.counters["ns/key"] = benchmark::Counter(static_cast<double>(st.iterations() * keys.size()),
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                               benchmark::Counter::kIs1000);
}
BENCHMARK(BM_Keystroke)->DenseRange(0, static_cast<int>(kKinds.size()) - 1);

// The display text alone: X built in each number mode.
void BM_DisplayRebuild(benchmark::State& st) {
    static constexpr const char* kModes[] = {"HEX", "DEC", "OCT", "BIN", "f RCL 4"};
    CBenchHost host;
    host.Press("HEX 1 2 3 4 5 6 7 8 9 f STO 4 0 f STO");
    host.Press(kModes[st.range(0)]);
    std::lock_guard lk(host.state.m_lock);
    const XTextInputs inputs = XTextInputs::Of(host.state);
    for (auto _ : st) {
        std::string text = CDisplayText::BuildXText(inputs, 8);
        benchmark::DoNotOptimize(text.data());
    }
    st.SetLabel(kModes[st.range(0)]);
}
BENCHMARK(BM_DisplayRebuild)->DenseRange(0, 4);

}  // namespace
}  // namespace vexlo::bench
