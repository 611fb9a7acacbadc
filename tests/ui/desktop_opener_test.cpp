// Help's documents when the desktop cannot open them: an opener that does
// not start or ends with an error is noticed, and the window says that the
// document could not be opened, where it is on disk, and copies the path
// on request (the web site's address likewise).
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/desktop_opener.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

TEST(RunOpener, AnOpenerThatFailsOrCannotStartIsReportedOneThatWorksIsNot) {
    struct Case {
        const char* program;
        QStringList arguments;
        bool fails;
    };
    const Case cases[] = {
        {"sh", {"-c", "exit 3"}, true},   // xdg-open's "no program for it"
        {"sh", {"-c", "kill -TERM $$"}, true},
        {"/nonexistent/xdg-open", {}, true},
        {"sh", {"-c", "exit 0"}, false},
    };
    for (const Case& c : cases) {
        QObject context;
        int failures = 0;
        RunOpener(QString::fromLatin1(c.program), c.arguments, &context, [&failures] { ++failures; });
        if (c.fails) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, 5000))
                << c.program << " " << c.arguments.join(' ').toStdString();
        } else {
            QTest::qWait(500);
            EXPECT_EQ(failures, 0) << c.arguments.join(' ').toStdString();
        }
    }
    // Nobody is told once the window that asked has gone.
    int failures = 0;
    {
        QObject context;
        RunOpener(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.2; exit 1")}, &context,
                  [&failures] { ++failures; });
    }
    QTest::qWait(600);
    EXPECT_EQ(failures, 0);
}

// No stand-in opener: the off-screen desktop opens nothing.
class OpenFailureTest : public WindowTest {
protected:
    QString WriteGuide() {
        const QString path = TempPath(QStringLiteral("vexlo-guide.html"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>guide</html>");
        return path;
    }
    // Answers the failure message: its texts, then the copy button.
    void ExpectFailure(QString* text, QString* details, const QString& copyText) {
        m_watchdog->Expect("QMessageBox", [=](QDialog& shown) {
            auto& box = static_cast<QMessageBox&>(shown);
            *text = box.text();
            *details = box.informativeText();
            auto* copy = box.findChild<QPushButton*>(QStringLiteral("copyLocation"));
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->text(), copyText);
            copy->click();
        });
    }
};

TEST_F(OpenFailureTest, TheGuideThatCannotBeOpenedIsShownOnDiskAndItsPathCopied) {
    m_docs.helpFile = WriteGuide();
    Open();
    QGuiApplication::clipboard()->clear();
    QString text, details;
    ExpectFailure(&text, &details, QStringLiteral("&Copy Path"));
    Win().Commands().Run(kCmdHelpContents);
    ASSERT_TRUE(WaitFor([&] { return m_watchdog->Pending() == 0; }, 3000)) << "no message";
    const QString path = QDir::toNativeSeparators(m_docs.helpFile);
    EXPECT_TRUE(text.contains(QStringLiteral("vexlo-guide.html could not be opened"))) << text.toStdString();
    EXPECT_TRUE(details.contains(path)) << details.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
}

TEST_F(OpenFailureTest, AWebSiteThatCannotBeOpenedGivesItsAddress) {
    Open();
    QString text, details;
    ExpectFailure(&text, &details, QStringLiteral("&Copy Address"));
    Win().Commands().Run(kCmdWebSite);
    ASSERT_TRUE(WaitFor([&] { return m_watchdog->Pending() == 0; }, 3000)) << "no message";
    EXPECT_TRUE(text.contains(QStringLiteral("web site could not be opened"))) << text.toStdString();
    EXPECT_TRUE(details.contains(Win().WebSite().toString())) << details.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Win().WebSite().toString());
}

}  // namespace
}  // namespace vexlo::testing
