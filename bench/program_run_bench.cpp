// A program run: a DSZ loop in fast execution without the pause every 51
// lines, timed from R/S to the run's end, reported in lines per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_host.h"

namespace vexlo::bench {
namespace {

// LBL A, DSZ, GTO A, RTN. From GSB A with I = n the run executes LBL A,
// then DSZ and GTO A n - 1 times, the last DSZ (which skips the GTO) and
// the RTN: 2n + 1 lines.
void BM_DszLoop(benchmark::State& st) {
    const int64_t n = st.range(0);
    CBenchHost host;
    host.state.m_fastExecution = true;
    host.state.m_noThrottle = st.range(1) != 0;
    host.Press("g R/S g GTO A g HEX GTO A g GSB g R/S DEC");
    int64_t lines = 0;
    for (auto _ : st) {
        {
            std::lock_guard lk(host.state.m_lock);
            host.state.SetIndex(static_cast<uint64_t>(n));
            host.state.m_program.m_line = 0;
        }
        host.Press("GSB A");
        if (!host.state.WaitForRunEnd(600000)) st.SkipWithError("the run did not end");
        lines += 2 * n + 1;
    }
    {
        std::lock_guard lk(host.state.m_lock);
        if (host.state.m_error != 0) st.SkipWithError("the loop stopped with an error");
    }
    st.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
    st.SetLabel(st.range(1) != 0 ? "no pause" : "5 ms pause every 51 lines");
}
BENCHMARK(BM_DszLoop)->Args({10000, 1})->Args({2000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vexlo::bench
