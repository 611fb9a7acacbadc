// A DSZ loop in fast execution, run in the real main window with its event
// loop, once with no auxiliary view open and once with all three, in
// turns; prints lines per second for each. Off screen unless a platform is
// chosen (-platform xcb, or QT_QPA_PLATFORM); the settings stay in memory.
//
//   vexlo_view_bench [--lines N] [--rounds R] [--no-pause] [--only views|none]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/schedule_thread.h"
#include "engine/key_tokens.h"
#include "session/calc_session.h"
#include "storage/settings_store.h"
#include "ui/aux_views.h"
#include "ui/vexlo_dlg.h"

namespace {

using vexlo::CVexloDlg;

void Press(CVexloDlg& window, const char* tokens) {
    std::vector<int> keys;
    vexlo::ParseKeyTokens(tokens, keys, nullptr);
    for (int key : keys) window.Session().TypeKey(key);
}

// The processor time the process has used so far, all threads.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct RunResult {
    double linesPerSecond;
    double cpuMicrosPerLine;   // processor time of all threads per line
};

// Runs the loop over n rounds (2n + 1 lines), measured from GSB to the end
// of the run.
RunResult RunOnce(CVexloDlg& window, int rounds) {
    vexlo::CalcState& s = window.Session().State();
    {
        std::lock_guard lock(s.m_lock);
        s.SetIndex(static_cast<uint64_t>(rounds));
        s.m_program.m_line = 0;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!s.m_program.m_running.load()) loop.quit();
    });
    QElapsedTimer clock;
    const double cpuBefore = CpuSeconds();
    clock.start();
    Press(window, "GSB A");
    poll.start(2);
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    s.WaitForRunEnd(3000);
    const double lines = 2.0 * rounds + 1.0;
    return {lines / seconds, cpu * 1e6 / lines};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 10000;   // loop rounds per run: 2n + 1 lines
    int repeats = 5;
    bool noPause = false;
    QString only;   // "views" or "none": one kind of run only (for a profiler)
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size()) rounds = args[++i].toInt() / 2;
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) repeats = args[++i].toInt();
        else if (args[i] == QLatin1String("--no-pause")) noPause = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) only = args[++i];
    }

    vexlo::CScheduleThread timers;
    timers.Start();
    vexlo::CSettingsStore store{std::filesystem::path()};
    vexlo::SessionConfig config;
    config.timers = &timers;
    vexlo::CCalcSession session(config);
    CVexloDlg window(session, &store);
    Press(window, "ON g R/S g GTO A g HEX GTO A g GSB g R/S DEC");
    session.SetRunSpeed(vexlo::RunSpeed{true, !noPause});

    std::vector<RunResult> without, with;
    auto runWithViews = [&] {
        for (unsigned view : {vexlo::kViewStack, vexlo::kViewRegisters, vexlo::kViewProgram}) window.ShowView(view);
        QCoreApplication::processEvents();
        with.push_back(RunOnce(window, rounds));
        window.Views().CloseAll();
        QCoreApplication::processEvents();
    };
    // In turns, each first every other time, so a machine that gets busier
    // or quieter meanwhile favours neither.
    for (int r = 0; r < repeats; ++r) {
        if (only == QLatin1String("views")) {
            runWithViews();
            continue;
        }
        if (only == QLatin1String("none")) {
            without.push_back(RunOnce(window, rounds));
            continue;
        }
        if (r % 2) runWithViews();
        without.push_back(RunOnce(window, rounds));
        if (r % 2 == 0) runWithViews();
    }
    if (qEnvironmentVariableIsSet("VEXLO_BENCH_VERBOSE"))
        for (int r = 0; r < repeats; ++r)
            std::printf("  run %d: %.0f / %.0f lines/s, %.1f / %.1f us/line\n", r, without[r].linesPerSecond,
                        with[r].linesPerSecond, without[r].cpuMicrosPerLine, with[r].cpuMicrosPerLine);
    auto median = [](const std::vector<RunResult>& runs, double RunResult::*field) {
        std::vector<double> values;
        for (const RunResult& r : runs) values.push_back(r.*field);
        return Median(values);
    };
    const double a = median(without, &RunResult::linesPerSecond), b = median(with, &RunResult::linesPerSecond);
    const double ca = median(without, &RunResult::cpuMicrosPerLine), cb = median(with, &RunResult::cpuMicrosPerLine);
    std::printf("fast execution%s, %d lines a run, median of %d runs\n", noPause ? " without the pause" : "",
                2 * rounds + 1, repeats);
    if (!without.empty()) std::printf("  no views open:   %8.0f lines/s  %6.1f us of processor time a line\n", a, ca);
    if (!with.empty()) std::printf("  all three views: %8.0f lines/s  %6.1f us of processor time a line\n", b, cb);
    if (!without.empty() && !with.empty() && a > 0 && ca > 0)
        std::printf("  with the views:  %+.1f %% lines/s, %+.1f %% processor time a line\n", 100.0 * (b - a) / a,
                    100.0 * (cb - ca) / ca);
    return 0;
}
