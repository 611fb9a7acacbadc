// The window and its settings file: a file the user made read-only is kept
// as it is, and the user is told once.
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// Makes the file read-only for this process: its write bits for an
// ordinary user, the immutable flag for root (whom the bits do not stop).
bool MakeReadOnly(const QString& path, bool readOnly) {
    const QByteArray name = path.toLocal8Bit();
    if (::geteuid() != 0) return ::chmod(name.constData(), readOnly ? 0444 : 0644) == 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

class SettingsFileTest : public WindowTest {
protected:
    void TearDown() override {
        WindowTest::TearDown();
        if (m_readOnly) MakeReadOnly(SettingsPath(), false);
    }
    bool m_readOnly = false;
};

TEST_F(SettingsFileTest, AReadOnlySettingsFileIsKeptAndReportedOnce) {
    Open();
    ClickKeys("ON DEC 4 2");
    CloseWindow();
    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    m_readOnly = MakeReadOnly(SettingsPath(), true);
    if (!m_readOnly) GTEST_SKIP() << "this file system cannot make the file read-only for root";

    Reopen();
    QTest::qWait(50);
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    EXPECT_TRUE(m_prompts.warnings[0].startsWith(QStringLiteral("Access to ") + SettingsPath() +
                                                 QStringLiteral(" was denied.\n")))
        << m_prompts.warnings[0].toStdString();
    EXPECT_TRUE(m_prompts.warnings[0].endsWith(QStringLiteral("Vexlo will not save its settings and memory there.")));
    ClickKeys("ON");
    EXPECT_EQ(Lcd(), "      42 D");   // it was read all the same
    ClickKeys("7");
    CloseWindow();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    EXPECT_EQ(m_prompts.warnings.size(), 1u);   // once
}

}  // namespace
}  // namespace vexlo::testing
