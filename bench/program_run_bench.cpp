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
        if (m_lines > 0) st.counters["ns/line CPU"] = m_cpu * 1e9 / static_cast<double>(m_lines);
    }

private:
    Clock::time_point m_wallStart;
    std::clock_t m_cpuStart = 0;
    double m_wall = 0;
    double m_cpu = 0;
    long long m_lines = 0;
};

// Starts a run with keys and waits for its end, untimed, counting its
// lines (which asks the host after every line).
long long CountedRun(CBenchHost& host, const std::vector<int>& keys, benchmark::State& st) {
    long long before;
    {
        std::lock_guard lk(host.state.m_lock);
        host.countLines = true;
        before = host.linesRun;
    }
    host.Press(keys);
    if (!host.state.WaitForRunEnd(600000)) st.SkipWithError("the run did not end");
    std::lock_guard lk(host.state.m_lock);
    host.countLines = false;
    return host.linesRun - before;
}

// Starts a run with keys and waits for its end, timed as the app runs it:
// nothing is asked per line. The run is known to perform lines lines.
void TimedRun(CBenchHost& host, const std::vector<int>& keys, long long lines, CRunTimes& times,
              benchmark::State& st) {
    {
        std::lock_guard lk(host.state.m_lock);
        host.countLines = false;
    }
    times.Start();
    host.Press(keys);
    if (!host.state.WaitForRunEnd(600000)) st.SkipWithError("the run did not end");
    std::lock_guard lk(host.state.m_lock);
    times.Stop(lines);
    if (host.state.m_error != 0) st.SkipWithError("the run stopped with an error");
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
    auto reset = [&host, n] {
        std::lock_guard lk(host.state.m_lock);
        host.state.SetIndex(static_cast<uint64_t>(n));
        host.state.m_program.m_line = 0;
    };
    reset();
    if (CountedRun(host, start, st) != 2 * n + 1) st.SkipWithError("not 2n + 1 lines");
    CRunTimes times;
    for (auto _ : st) {
        reset();
        TimedRun(host, start, 2 * n + 1, times, st);
        std::lock_guard lk(host.state.m_lock);
        if (host.state.m_index.m_value != 0 || host.state.m_program.m_line != 0)
            st.SkipWithError("the countdown did not end at zero");
    }
    times.Report(st);
    st.SetLabel(st.range(1) != 0 ? "no rest" : "paced: 10,000 lines/s at most");
}
// The paced run: 5,001 lines take half a second at the cap.
BENCHMARK(BM_DszLoop)
    ->Args({10000, 1})
    ->Args({1000000, 1})
    ->Args({2500, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
    host.Press(count);
    const long long lines = CountedRun(host, start, st);
    CRunTimes times;
    for (auto _ : st) {
        host.Press(count);
        TimedRun(host, start, lines, times, st);
    }
    times.Report(st);
}
BENCHMARK(BM_MixedProgram)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vexlo::bench
