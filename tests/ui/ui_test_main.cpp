// The widget tests' main: one QApplication for all tests, off screen unless
// the caller chose a platform, and a settings folder of its own.
#include <QApplication>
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Run by hand, the tests still keep away from the user's settings.
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Nor do they play the key click on the desktop's sound server: the
    // click tests stand in for the device themselves.
    qputenv("PULSE_SERVER", "unix:/nonexistent/vexlo-ui-tests");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
