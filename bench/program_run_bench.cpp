// Program runs in fast execution, timed from the key that starts the run to
// the run's end, in lines per second of wall time and of CPU time (all the
// process's threads: the runner does the work while the pressing thread
// waits).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_host.h"

namespace vexlo::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Wall and CPU seconds of the runs in a benchmark, and their lines.
class CRunTimes {
public:
    void Start() {
        m_wallStart = Clock::now();
        m_cpuStart = std::clock();
    }
    void Stop(long long lines) {
        m_wall += std::chrono::duration<double>(Clock::now() - m_wallStart).count();
        m_cpu += static_cast<double>(std::clock() - m_cpuStart) / CLOCKS_PER_SEC;
        m_lines += lines;
    }
    void Report(benchmark::State& st) const {
        st.counters["lines"] = static_cast<double>(m_lines) / static_cast<double>(st.iterations());
        if (m_wall > 0) st.counters["lines/s wall"] = static_cast<double>(m_lines) / m_wall;
        if (m_cpu > 0) st.counters["lines/s CPU"] = static_cast<double>(m_lines) / m_cpu;
    }

private:
    Clock::time_point m_wallStart;
    std::clock_t m_cpuStart = 0;
    double m_wall = 0;
    double m_cpu = 0;
    long long m_lines = 0;
};

// Starts a run with keys and waits for its end; the lines it performed.
long long TimedRun(CBenchHost& host, const std::vector<int>& keys, CRunTimes& times, benchmark::State& st) {
    long long before;
    {
        std::lock_guard lk(host.state.m_lock);
        before = host.linesRun;
    }
    times.Start();
    host.Press(keys);
    if (!host.state.WaitForRunEnd(600000)) st.SkipWithError("the run did not end");
    std::lock_guard lk(host.state.m_lock);
    times.Stop(host.linesRun - before);
    if (host.state.m_error != 0) st.SkipWithError("the run stopped with an error");
    return host.linesRun - before;
}

// LBL A, DSZ, GTO A, RTN. From GSB A with I = n the run executes LBL A,
// then DSZ and GTO A n - 1 times, the last DSZ (which skips the GTO) and
// the RTN: 2n + 1 lines.
void BM_DszLoop(benchmark::State& st) {
    const int64_t n = st.range(0);
    CBenchHost host;
    host.state.m_runSpeed = RunSpeed{true, st.range(1) == 0};
    host.Press("g R/S g GTO A g HEX GTO A g GSB g R/S DEC");
    const std::vector<int> start = CBenchHost::Keys("GSB A");
    CRunTimes times;
    for (auto _ : st) {
        {
            std::lock_guard lk(host.state.m_lock);
            host.state.SetIndex(static_cast<uint64_t>(n));
            host.state.m_program.m_line = 0;
        }
        if (TimedRun(host, start, times, st) != 2 * n + 1) st.SkipWithError("not 2n + 1 lines");
    }
    times.Report(st);
    st.SetLabel(st.range(1) != 0 ? "no pause" : "5 ms pause every 51 lines");
}
BENCHMARK(BM_DszLoop)->Args({10000, 1})->Args({2000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// A longer program in FLOAT mode: an outer loop on register 0, an inner
// DSZ loop calling a subroutine that does float arithmetic, stores through
// (i), steps I up and down again with ISZ and DSZ and makes a test that
// skips a line half of the time.
constexpr std::string_view kMixedProgram[] = {
    "g GTO A", "RCL 0", "g +", "g GSB",                   // LBL A: R0 = 0 ends the run
    "1", "-", "STO 0", "5", "STO SST",                    // R0 - 1; I = 5
    "g GTO 1", "GSB B", "g HEX", "GTO 1", "GTO A",        // LBL 1: GSB B, DSZ, GTO 1
    "g GTO B", "RCL SST", "1", ".", "5", "*", "2", "+",   // LBL B: 1.5 I + 2
    "STO R/S", "g DEC", "RCL R/S", "g 1", "CHS",          // into R(I); ISZ; R(I+1) <= X?
    "g HEX", "+", "g GSB"};                               // DSZ; RTN

void BM_MixedProgram(benchmark::State& st) {
    const int64_t outer = st.range(0);
    CBenchHost host;
    host.state.m_runSpeed = RunSpeed{true, false};
    host.Press("f RCL 4");
    if (!host.LoadProgram({std::begin(kMixedProgram), std::end(kMixedProgram)})) {
        st.SkipWithError("a line of the program names no instruction");
        return;
    }
    std::string setup;
    for (char digit : std::to_string(outer)) setup += std::string(1, digit) + " ";
    const std::vector<int> count = CBenchHost::Keys(setup + "STO 0 GTO . 0 0 0");
    const std::vector<int> start = CBenchHost::Keys("GSB A");
    CRunTimes times;
    for (auto _ : st) {
        host.Press(count);
        TimedRun(host, start, times, st);
    }
    times.Report(st);
}
BENCHMARK(BM_MixedProgram)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vexlo::bench
