// The Help menu's documents and web site, the switched-off display's hint,
// and files opened from the file manager (named on the command line).
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include "storage/settings_store.h"
#include "ui/help_commands.h"
#include "ui/viewport.h"
#include "window_fixture.h"

namespace vexlo::testing {

// Takes the addresses the window hands to the desktop's opener.
class CUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Registering this object as the URL handler for file, http and https sends
    // QDesktopServices::openUrl calls for those schemes to Open. The URLs are recorded instead of
    // being handed to the desktop.
    CUrlCatcher() {
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    // The handlers are removed when the catcher is destroyed, so no later openUrl reaches a
    // deleted object.
    ~CUrlCatcher() override {
        for (const char* scheme : {"file", "http", "https"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

namespace {

class HelpMenuTest : public WindowTest {
protected:
    // The menu is found by its title text, ampersand included, and is null if no such title
    // exists.
    QMenu* HelpMenu() {
        for (QAction* action : Win().menuBar()->actions())
            if (action->text() == QStringLiteral("&Help")) return action->menu();
        return nullptr;
    }
    // Opening the Help menu sets its items' states.
    bool Enabled(int command) {
        QMenu* help = HelpMenu();
        EXPECT_NE(help, nullptr);
        // Emitting aboutToShow makes the window recheck which document files exist before the
        // action's state is read. EXPECT_NE is used instead of ASSERT_NE because gtest's ASSERT
        // macros need a void function.
        if (help) emit help->aboutToShow();
        return Win().Commands().Action(command)->isEnabled();
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = TempPath(name);
        QFile file(path);
        // The QFile closes when it goes out of scope at return, so the bytes are on disk before
        // the path is used.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A catcher per test, built with the fixture, so every test's openUrl calls are recorded from
    // the start.
    CUrlCatcher m_urls;
};

TEST_F(HelpMenuTest, TheHelpMenuHoldsTheGuideTheManualTheWebSiteAndTheAboutBox) {
    Open();
    QMenu* help = HelpMenu();
    ASSERT_NE(help, nullptr);
    QStringList items;
    for (QAction* action : help->actions())
        if (!action->isSeparator()) items << action->text();
    EXPECT_EQ(items, QStringList({QStringLiteral("&Help Contents..."), QStringLiteral("Vexlo &Manual..."),
                                  QStringLiteral("Vexlo &Web Site..."), QStringLiteral("&About Vexlo...")}));
    EXPECT_EQ(Win().Commands().Action(kCmdWebSite)->data().toInt(), 32800);
}

TEST_F(HelpMenuTest, TheGuideAndTheManualAreGreyWhileTheirFilesAreMissing) {
    m_docs.helpFile = WriteFile(QStringLiteral("vexlo-guide.html"), "<html>guide</html>");
    // Only a path is given for the manual; the file is never created, so its item must be grey.
    m_docs.manualFile = TempPath(QStringLiteral("vexlo-manual.html"));   // never written
    Open();
    EXPECT_TRUE(Enabled(kCmdHelpContents));
    EXPECT_FALSE(Enabled(kCmdManual));
    // A guide removed while the program runs greys its item, and the
    // command then opens nothing.
    ASSERT_TRUE(QFile::remove(m_docs.helpFile));
    // The guide's state is checked again each time the menu opens, so removing the file greys the
    // item at the next opening.
    EXPECT_FALSE(Enabled(kCmdHelpContents));
    Win().Commands().Run(kCmdHelpContents);
    EXPECT_TRUE(m_urls.opened.empty());
}

TEST_F(HelpMenuTest, HelpContentsAndTheManualOpenTheirFilesWithTheDesktop) {
    m_docs.helpFile = WriteFile(QStringLiteral("vexlo-guide.html"), "<html>guide</html>");
    m_docs.manualFile = WriteFile(QStringLiteral("vexlo-manual.html"), "<html>manual</html>");
    Open();
    Win().Commands().Run(kCmdHelpContents);
    Win().Commands().Run(kCmdManual);
    ASSERT_EQ(m_urls.opened.size(), 2u);
    EXPECT_EQ(m_urls.opened[0], QUrl::fromLocalFile(m_docs.helpFile));
    EXPECT_EQ(m_urls.opened[1], QUrl::fromLocalFile(m_docs.manualFile));
}

TEST_F(HelpMenuTest, TheWebSiteIsAlwaysThereAndOpensTheBuiltInAddress) {
    Open();   // switched off, nothing stored
    EXPECT_TRUE(Enabled(kCmdWebSite));
    Win().Commands().Run(kCmdWebSite);
    ASSERT_EQ(m_urls.opened.size(), 1u);
    // With no Web Site setting, the address compiled into the program is used.
    EXPECT_EQ(m_urls.opened[0], QUrl(QStringLiteral(VEXLO_HOMEPAGE_URL)));
    EXPECT_EQ(Win().WebSite(), QUrl(QStringLiteral(VEXLO_HOMEPAGE_URL)));
}

TEST_F(HelpMenuTest, TheWebSiteSettingNamesAnotherAddress) {
    WriteOptions([](CSettingsKey& key) { key.WriteString("Web Site", "https://example.net/vexlo-mirror"); });
    Open();
    EXPECT_EQ(Win().WebSite(), QUrl(QStringLiteral("https://example.net/vexlo-mirror")));
    Win().Commands().Run(kCmdWebSite);
    ASSERT_EQ(m_urls.opened.size(), 1u);
    EXPECT_EQ(m_urls.opened[0], QUrl(QStringLiteral("https://example.net/vexlo-mirror")));
    // The setting is read, never written: it survives the save at close.
    Reopen();
    EXPECT_EQ(Win().WebSite(), QUrl(QStringLiteral("https://example.net/vexlo-mirror")));
}

TEST(WebSiteSetting, OnlyWebAddressesAreHandedToTheDesktop) {
    const QString builtIn = QStringLiteral("https://builtin.example/vexlo");
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"https://example.net/a", "https://example.net/a"},
        {"  http://example.net:8080/b?c=d  ", "http://example.net:8080/b?c=d"},
        {"HTTPS://Example.net/", "https://example.net/"},
        {"", "https://builtin.example/vexlo"},
        {"file:///usr/bin/xterm", "https://builtin.example/vexlo"},
        {"javascript:alert(1)", "https://builtin.example/vexlo"},
        {"/home/user/evil.desktop", "https://builtin.example/vexlo"},
        {"https:///no-host", "https://builtin.example/vexlo"},
        {"example.net", "https://builtin.example/vexlo"},
    };
    // Surrounding spaces are trimmed, and scheme and host case are normalised by the QUrl
    // comparison. Only http or https addresses with a host are accepted; empty text, other
    // schemes, bare paths, a missing host or a missing scheme all fall back to the built-in
    // address.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseWebSite(QString::fromLatin1(c.text), builtIn), QUrl(QString::fromLatin1(c.expected))) << c.text;
}

TEST_F(HelpMenuTest, TheBlankDisplayOfASwitchedOffCalculatorSaysHowToSwitchItOn) {
    Open();
    const QString hint = QStringLiteral("Off \u2014 press ON (F2) to switch on");
    CViewport* lcd = Win().Viewport();
    EXPECT_EQ(CViewport::SwitchedOffHint(), hint);
    EXPECT_EQ(lcd->toolTip(), hint);
    EXPECT_EQ(lcd->accessibleDescription(), hint);
    Click(kKeyOn);
    // The tooltip changes with a later display update, not inside the click, so it is polled with
    // WaitFor.
    EXPECT_TRUE(WaitFor([&] { return lcd->toolTip().isEmpty(); }));
    EXPECT_TRUE(lcd->accessibleDescription().isEmpty());
    Click(kKeyOn);   // off again
    EXPECT_TRUE(WaitFor([&] { return lcd->toolTip() == hint; }));
    EXPECT_EQ(lcd->accessibleDescription(), hint);
}

TEST_F(HelpMenuTest, AnAlwaysOnCalculatorShowsNoHint) {
    WriteOptions([](CSettingsKey& key) { key.WriteNumber("Always On", 1); });
    Open();
    EXPECT_TRUE(Win().Viewport()->toolTip().isEmpty());
}

// A damaged file double-clicked in the file manager gets the message the
// File menu gives for the same file, and changes nothing.
TEST_F(HelpMenuTest, ADamagedStateFileOpenedAtStartIsReportedAsTheMenuReportsIt) {
    // The state file starts well but cannot be imported. It is named on the command line, so the
    // import runs during startup.
    const QString path = WriteFile(QStringLiteral("damaged.state"),
                                   "[Vexlo Internal State]\r\nNumber Mode=3\r\n[Vexlo Program]\r\nCode=0102\r\n");
    Open(path);
    ASSERT_TRUE(WaitFor([&] { return !m_prompts.warnings.empty(); }));
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    const QString atStart = m_prompts.warnings[0];
    EXPECT_TRUE(atStart.contains(path)) << atStart.toStdString();
    // The failed startup import leaves the program empty.
    EXPECT_EQ(State().m_program.m_lastLine, 0);

    // The calculator must be on for the menu command to run. The same file imported through the
    // menu must give a word-for-word identical warning.
    Click(kKeyOn);
    m_prompts.answers.push_back({path, 0});
    Win().Commands().Run(kCmdImportState);
    ASSERT_EQ(m_prompts.warnings.size(), 2u);
    EXPECT_EQ(m_prompts.warnings[1], atStart);
}

TEST_F(HelpMenuTest, ADamagedProgramFileOpenedAtStartIsReportedAsTheMenuReportsIt) {
    // Eight bytes starting with the program magic that the loader still rejects, giving the same
    // warning as a wrong magic.
    const QString path = WriteFile(QStringLiteral("damaged.vxl"), QByteArray("Vexlo\x02\x01\x00", 8));
    Open(path);
    ASSERT_TRUE(WaitFor([&] { return !m_prompts.warnings.empty(); }));
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    EXPECT_EQ(m_prompts.warnings[0], QStringLiteral("Not an Vexlo program file: %1").arg(path));

    Click(kKeyOn);
    m_prompts.answers.push_back({path, 0});
    Win().Commands().Run(kCmdLoadProgram);
    ASSERT_EQ(m_prompts.warnings.size(), 2u);
    EXPECT_EQ(m_prompts.warnings[1], m_prompts.warnings[0]);
}

// The documents are looked for beside the program (a build tree), in the
// data folder relative to it (an installation under any prefix), then in
// the configured data folder; the documentation folder is not one of them.
TEST(HelpDocuments, AreFoundBesideTheProgramOrInTheDataFolder) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    const QString bin = top.filePath(QStringLiteral("prefix/bin"));
    const QString data = top.filePath(QStringLiteral("prefix/share/vexlo"));
    const QString configured = top.filePath(QStringLiteral("usr/share/vexlo"));
    const QString docDir = top.filePath(QStringLiteral("prefix/share/doc/vexlo"));
    for (const QString& folder : {bin, data, configured, docDir}) ASSERT_TRUE(QDir().mkpath(folder));
    auto write = [](const QString& folder, const char* name) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        return file.fileName();
    };
    // The relative folder is resolved against the program's folder: prefix/bin plus ../share/vexlo
    // gives prefix/share/vexlo. The documentation folder is not among the three.
    const QStringList folders = DocumentFolders(bin, QStringLiteral("../share/vexlo"), configured);
    EXPECT_EQ(folders, QStringList({bin, data, configured}));

    const QString installedGuide = write(data, "vexlo-guide.html");
    write(configured, "vexlo-guide.html");
    const QString configuredManual = write(configured, "vexlo-manual.html");
    write(docDir, "vexlo-notes.html");
    // The guide exists in both the data and the configured folders. The data folder comes earlier
    // in the list, so its copy wins.
    EXPECT_EQ(FindDocument(QStringLiteral("vexlo-guide.html"), folders), installedGuide);
    EXPECT_EQ(FindDocument(QStringLiteral("vexlo-manual.html"), folders), configuredManual);
    // A document only in the documentation folder is not found, giving an empty string.
    EXPECT_EQ(FindDocument(QStringLiteral("vexlo-notes.html"), folders), QString());
    // A folder of that name is no document; a build tree's own copy wins.
    ASSERT_TRUE(QDir(bin).mkdir(QStringLiteral("vexlo-manual.html")));
    EXPECT_EQ(FindDocument(QStringLiteral("vexlo-manual.html"), folders), configuredManual);
    const QString builtGuide = write(bin, "vexlo-guide.html");
    // Once a real guide file sits beside the program, the first folder in the list wins over the
    // data folder's copy.
    EXPECT_EQ(FindDocument(QStringLiteral("vexlo-guide.html"), folders), builtGuide);
}

}  // namespace
}  // namespace vexlo::testing

#include "help_menu_test.moc"
