// The widget tests' main: one QApplication for all tests, off screen unless
// the caller chose a platform, and settings and cache folders of their own.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The off-screen platform says so whenever a window asks for something it
// cannot do (raise, grab the keyboard, ...): noise for these tests.
QtMessageHandler g_defaultHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    g_defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    g_defaultHandler = qInstallMessageHandler(QuietHandler);
    // Run by hand, the tests still keep away from the user's settings.
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Nor does the app they start keep its pictures in the user's cache.
    QTemporaryDir cache;
    if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")) qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    // Off screen unless the caller chose a platform, on a screen of 1920 x
    // 1200 (the off-screen platform's own is 800 x 600), room for the zoom.
    // Far to its right (not touching it, so that its edges stay edges) a
    // small screen where the zoom is capped and one of pixel ratio 2.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        QFile screens(config.filePath(QStringLiteral("screens.json")));
        if (screens.open(QIODevice::WriteOnly)) {
            // The off-screen platform orders its screens by name; the first
            // is the primary one.
            screens.write(R"({"screens": [)"
                          R"({"name": "1-main", "x": 0, "y": 0, "width": 1920, "height": 1200,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                          R"( {"name": "2-small", "x": 4000, "y": 0, "width": 1024, "height": 700,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},)"
                          R"( {"name": "3-hidpi", "x": 6000, "y": 0, "width": 1280, "height": 800,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})");
            screens.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    // Nor do they play the key click on the desktop's sound server: the
    // click tests stand in for the device themselves.
    qputenv("PULSE_SERVER", "unix:/nonexistent/vexlo-ui-tests");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
