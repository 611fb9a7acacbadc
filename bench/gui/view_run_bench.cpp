// A DSZ loop in fast execution, run in the real main window with its event
// loop, once with no auxiliary view open and once with all three, in
// turns; prints lines per second for each. Off screen unless a platform is
// chosen (-platform xcb, or QT_QPA_PLATFORM); the settings stay in memory.
//
//   vexlo_view_bench [--lines N] [--rounds R] [--no-pause]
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
#include "storage/settings_store.h"
#include "ui/aux_views.h"
#include "ui/vexlo_dlg.h"

namespace {

using vexlo::CVexloDlg;

void Press(CVexloDlg& window, const char* tokens) {
    std::vector<int> keys;
    vexlo::ParseKeyTokens(tokens, keys, nullptr);
    for (int key : keys) {
        std::lock_guard lock(window.State().m_lock);
        window.State().PerformKey(key);
    }
}

// Runs the loop over n rounds (2n + 1 lines) and returns its lines per
// second, measured from GSB to the end of the run.
double RunOnce(CVexloDlg& window, int rounds) {
    vexlo::CalcState& s = window.State();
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
    clock.start();
    Press(window, "GSB A");
    poll.start(2);
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    s.WaitForRunEnd(3000);
    return (2.0 * rounds + 1.0) / seconds;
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
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size()) rounds = args[++i].toInt() / 2;
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) repeats = args[++i].toInt();
        else if (args[i] == QLatin1String("--no-pause")) noPause = true;
    }

    vexlo::CScheduleThread timers;
    timers.Start();
    vexlo::CSettingsStore store{std::filesystem::path()};
    CVexloDlg window(&timers, &store);
    Press(window, "ON g R/S g GTO A g HEX GTO A g GSB g R/S DEC");
    window.State().m_fastExecution = true;
    window.State().m_noThrottle = noPause;

    std::vector<double> without, with;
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
        if (r % 2) runWithViews();
        without.push_back(RunOnce(window, rounds));
        if (r % 2 == 0) runWithViews();
    }
    if (qEnvironmentVariableIsSet("VEXLO_BENCH_VERBOSE"))
        for (int r = 0; r < repeats; ++r) std::printf("  run %d: %.0f / %.0f\n", r, without[r], with[r]);
    const double a = Median(without), b = Median(with);
    std::printf("fast execution%s, %d lines a run, median of %d runs\n", noPause ? " without the pause" : "",
                2 * rounds + 1, repeats);
    std::printf("  no views open:   %10.0f lines/s\n", a);
    std::printf("  all three views: %10.0f lines/s  (%+.1f %%)\n", b, a > 0 ? 100.0 * (b - a) / a : 0.0);
    return 0;
}
