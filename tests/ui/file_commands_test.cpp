// The file commands through their dialogs: the filters, default extensions
// and folders offered, the format chosen by the filter, the remembered
// folders, and the warnings with the calculator's texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "storage/program_file.h"
#include "storage/state_file.h"
#include "storage/settings.h"
#include "ui/user_prompts.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

class FileCommandsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
        // A program of four lines: LBL A, 1, +, RTN.
        ClickKeys("ON g R/S g GTO A 1 + g GSB g R/S");
        ASSERT_EQ(State().m_program.m_lastLine, 4);
        m_program = State().m_program.m_code;
    }

    // Queues a path and a filter index as the answer to the next file dialog; answers are consumed
    // in order, and a command that finds none queued counts as cancelled.
    void Answer(const QString& path, int filter = 0) { m_prompts.answers.push_back({path, filter}); }

    void ClearProgram() {
        // The program is cleared while holding the state's lock, which the lock_guard releases on
        // return.
        std::lock_guard lock(State().m_lock);
        State().ClearProgram();
    }

    // The program's code as it stood right after SetUp typed it in. Loads must bring back exactly
    // this, and failed loads must leave it untouched.
    std::array<uint8_t, kProgramLines> m_program{};
};

TEST_F(FileCommandsTest, SaveAndLoadABinaryProgram) {
    const QString path = TempPath(QStringLiteral("prog.vxl"));
    Answer(path, 0);
    // Saving uses the first answer, with filter index 0 (the binary format). That makes it request
    // 0, and the matching entry in saves records that it was a save dialog.
    Win().Commands().Run(kCmdSaveProgram);
    ASSERT_EQ(m_prompts.requests.size(), 1u);
    const FileDialogRequest& save = m_prompts.requests[0];
    EXPECT_TRUE(m_prompts.saves[0]);
    EXPECT_EQ(save.filters, QStringList({QStringLiteral("Vexlo Program (*.vxl)"),
                                         QStringLiteral("Vexlo Program Text (*.txt)")}));
    EXPECT_EQ(save.defaultSuffix, QStringLiteral("vxl"));
    EXPECT_EQ(save.filterIndex, 0);
    // With nothing remembered yet, the default programs folder is offered.
    EXPECT_TRUE(save.folder.endsWith(QStringLiteral("Vexlo/Programs"))) << save.folder.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A seven-byte header followed by five more bytes is the whole expected file for the four-line
    // program.
    ASSERT_EQ(bytes.size(), 7 + 5);
    EXPECT_EQ(bytes.left(7), QByteArray("Vexlo\x01\x05", 7));

    ClearProgram();
    Answer(path, 0);
    // The load asks its own dialog, request 1, and gets the same path back.
    Win().Commands().Run(kCmdLoadProgram);
    EXPECT_EQ(State().m_program.m_code, m_program);
    EXPECT_EQ(State().m_program.m_lastLine, 4);
    // The folder of the chosen file is offered next time.
    EXPECT_EQ(QDir(m_prompts.requests[1].folder), QDir(m_dir.path()));
    EXPECT_TRUE(m_prompts.warnings.empty());
}

TEST_F(FileCommandsTest, TheListingFilterChoosesTheTextFormatUntilTheProgramEnds) {
    // The extension does not decide: a listing written under a .vxl name.
    const QString path = TempPath(QStringLiteral("listing.vxl"));
    Answer(path, 1);
    // Filter index 1 picks the listing format even though the name ends in .vxl.
    Win().Commands().Run(kCmdSaveProgram);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The listing header names the file's base name, without its extension.
    EXPECT_TRUE(file.readAll().startsWith(" Vexlo Program Listing: listing\r\n"));
    file.close();

    ClearProgram();
    Answer(path, 1);
    Win().Commands().Run(kCmdLoadProgram);
    // The filter chosen at the save is remembered for the rest of the run. It is not remembered
    // across a restart, as the test of folders across a restart checks.
    EXPECT_EQ(m_prompts.requests[1].filterIndex, 1);   // the listing filter is offered first now
    EXPECT_EQ(State().m_program.m_code, m_program);
    EXPECT_EQ(State().m_program.m_line, 4);             // the last line inserted
    EXPECT_TRUE(m_prompts.warnings.empty());
}

TEST_F(FileCommandsTest, ABadProgramFileIsReportedAndChangesNothing) {
    const QString path = TempPath(QStringLiteral("bad.vxl"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("VEXLO\x01\x00", 7);   // the magic differs in letter case
    file.close();
    Answer(path, 0);
    // The header check fails, so the program shown after SetUp must survive unchanged.
    Win().Commands().Run(kCmdLoadProgram);
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    EXPECT_EQ(m_prompts.warnings[0], QStringLiteral("Not an Vexlo program file: ") + path);
    EXPECT_EQ(State().m_program.m_code, m_program);
}

TEST_F(FileCommandsTest, AListingErrorNamesItsLine) {
    const QString path = TempPath(QStringLiteral("bad.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(" Vexlo Program Listing: bad\r\n\r\n000 - \r\n001 - 43\r\n");
    file.close();
    Answer(path, 1);
    Win().Commands().Run(kCmdLoadProgram);
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    EXPECT_EQ(m_prompts.warnings[0], QStringLiteral("Incomplete command - missing operator. Line: 4"));
}

TEST_F(FileCommandsTest, CancellingADialogChangesNothing) {
    // Both dialogs are still requested (two requests in all), but with no answer neither command
    // changes the program or warns.
    Win().Commands().Run(kCmdLoadProgram);    // no answer queued: cancelled
    Win().Commands().Run(kCmdImportState);
    EXPECT_EQ(m_prompts.requests.size(), 2u);
    EXPECT_EQ(State().m_program.m_code, m_program);
    EXPECT_TRUE(m_prompts.warnings.empty());
}

TEST_F(FileCommandsTest, ExportAndImportTheState) {
    // In decimal mode this leaves 42 in Y and 7 in X. Those are the values the import must restore
    // after the mode and stack are changed below.
    ClickKeys("DEC 4 2 ENTER 7");
    const QString path = TempPath(QStringLiteral("saved.state"));
    Answer(path);
    Win().Commands().Run(kCmdExportState);
    const FileDialogRequest& request = m_prompts.requests.back();
    EXPECT_EQ(request.filters, QStringList({QStringLiteral("Vexlo State (*.state)")}));
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("state"));
    EXPECT_TRUE(request.folder.endsWith(QStringLiteral("Vexlo/States"))) << request.folder.toStdString();
    ASSERT_TRUE(QFile::exists(path));

    // Hex mode and a different stack, plus a cleared program. The import has to restore all three
    // to prove the file holds mode, registers and program.
    ClickKeys("HEX 1 ENTER 2 ENTER");
    ClearProgram();
    Answer(path);
    Win().Commands().Run(kCmdImportState);
    EXPECT_TRUE(m_prompts.warnings.empty());
    EXPECT_EQ(State().m_mode, kModeDec);
    EXPECT_EQ(State().X(), 7u);
    EXPECT_EQ(State().Y(), 42u);
    EXPECT_EQ(State().m_program.m_code, m_program);
    // The display shows 7 in decimal with the mode letter D.
    EXPECT_EQ(Lcd(), "       7 D");
    // After an import, the export/import dialog offers the folder of the imported file.
    EXPECT_EQ(QDir(m_prompts.requests.back().folder), QDir(m_dir.path()));
}

TEST_F(FileCommandsTest, AFailedImportShowsTheCalculatorsMessage) {
    const QString path = TempPath(QStringLiteral("missing.state"));
    Answer(path);
    Win().Commands().Run(kCmdImportState);
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    EXPECT_EQ(m_prompts.warnings[0],
              QStringLiteral("Import Vexlo State File Failed: ") + path + QStringLiteral("\n") + path +
                  QStringLiteral(" was not found."));
}

TEST_F(FileCommandsTest, AFailedExportShowsTheCalculatorsMessage) {
    // The folder in this path does not exist, so the write fails. The system's error text follows
    // the path on a second line.
    const QString path = TempPath(QStringLiteral("no/such/folder/x.state"));
    Answer(path);
    Win().Commands().Run(kCmdExportState);
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    // The system's reason on a line of its own.
    EXPECT_EQ(m_prompts.warnings[0],
              QStringLiteral("Export Vexlo State File Failed: ") + path + QStringLiteral("\nNo such file or directory"));
}

TEST_F(FileCommandsTest, AFailedSaveNamesTheSystemsReasonAndItsFolderIsNotRemembered) {
    const QString before = QString::fromStdString(DefaultProgramsFolder());
    struct Case {
        QString path;
        int command;
        QString warning;
    };
    // The save and export messages differ in form. A program save puts the path inside a sentence
    // ("was not found", "was denied"), while an export uses the "Export ... Failed:" prefix. In
    // both, the system's reason follows on its own line.
    const Case cases[] = {
        {QStringLiteral("/proc/vexlo-none/p.vxl"), kCmdSaveProgram,
         QStringLiteral("/proc/vexlo-none/p.vxl was not found.\nNo such file or directory")},
        {QStringLiteral("/sys/p.txt"), kCmdSaveProgram,
         QStringLiteral("Access to /sys/p.txt was denied.\nPermission denied")},
        {QStringLiteral("/sys/x.state"), kCmdExportState,
         QStringLiteral("Export Vexlo State File Failed: /sys/x.state\nPermission denied")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Warnings from the previous case are dropped so each case checks exactly one.
        m_prompts.warnings.clear();
        Answer(c.path);
        Win().Commands().Run(c.command);
        ASSERT_EQ(m_prompts.warnings.size(), 1u);
        EXPECT_EQ(m_prompts.warnings[0], c.warning);
        // With no answer queued this second run is cancelled. It is there only to see which folder
        // the dialog offers after the failure.
        Win().Commands().Run(c.command);   // cancelled: which folder does it offer?
        EXPECT_FALSE(m_prompts.requests.back().folder.startsWith(QStringLiteral("/proc")));
        EXPECT_FALSE(m_prompts.requests.back().folder.startsWith(QStringLiteral("/sys")));
    }
    // After the three cases there are six requests. The last one is the cancelled export, which
    // still offers the default states folder.
    EXPECT_EQ(m_prompts.requests.back().folder, QString::fromStdString(DefaultStatesFolder()));
    // Index size minus 3 is request 3, the cancelled save after the /sys failure. Its folder must
    // still be the default programs folder read before the loop, so neither failed save changed
    // it.
    EXPECT_EQ(m_prompts.requests[m_prompts.requests.size() - 3].folder, before);
}

TEST_F(FileCommandsTest, SpecialFilesAreRefusedAtOnce) {
    const QString fifo = TempPath(QStringLiteral("pipe.vxl"));
    // A named pipe stands in for a special file. Each command must refuse it with a warning rather
    // than try to read or write it.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Both program filters are tried, so binary and listing loads each give one warning. With the
    // import and the export, that makes the four warnings counted below.
    for (int filter : {0, 1}) {
        Answer(fifo, filter);
        Win().Commands().Run(kCmdLoadProgram);
    }
    Answer(fifo);
    Win().Commands().Run(kCmdImportState);
    Answer(fifo);
    Win().Commands().Run(kCmdExportState);
    ASSERT_EQ(m_prompts.warnings.size(), 4u);
    for (const QString& warning : m_prompts.warnings)
        EXPECT_TRUE(warning.contains(fifo + QStringLiteral(" is not a file."))) << warning.toStdString();
    EXPECT_EQ(State().m_program.m_code, m_program);
}

TEST_F(FileCommandsTest, AnImportThatFailsPartWayShowsTheModeItLeft) {
    // 255 typed in decimal and then shown in hex appears as FF.
    ClickKeys("DEC 2 5 5 HEX");
    ASSERT_EQ(Lcd(), "      FF H");
    const QString path = TempPath(QStringLiteral("broken.state"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has a valid section header and a mode line but nothing else, so the import stops
    // part way after setting the mode.
    file.write("[Vexlo Internal State]\r\nNumber Mode=3\r\n");
    file.close();
    Answer(path);
    Win().Commands().Run(kCmdImportState);
    EXPECT_EQ(m_prompts.warnings.size(), 1u);
    // The display is redrawn in the mode the partial import left, showing 255 in decimal, rather
    // than staying at FF.
    EXPECT_EQ(Lcd(), "     255 D");
}

TEST(FileDialogs, TheDefaultSuffixFollowsTheChosenFilter) {
    const QStringList filters{QStringLiteral("Vexlo Program (*.vxl)"), QStringLiteral("Vexlo Program Text (*.txt)")};
    QFileDialog dialog;
    // The non-native dialog is needed so its defaultSuffix and child widgets can be checked
    // directly.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ConfigureFileDialog(dialog, {QStringLiteral("Save Program"), QDir::tempPath(), filters, 0, QStringLiteral("vxl")},
                        true);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("vxl"));
    // Emitting filterSelected by hand stands in for the user picking the listing filter. The
    // default suffix must follow it to txt and back.
    emit dialog.filterSelected(filters[1]);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("txt"));
    emit dialog.filterSelected(filters[0]);
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("vxl"));

    // The listing filter remembered from the last time: its own suffix.
    QFileDialog again;
    again.setOption(QFileDialog::DontUseNativeDialog);
    // Filter index 1 chosen at setup gives the listing suffix even though vxl is passed as the
    // default suffix.
    ConfigureFileDialog(again, {QStringLiteral("Save Program"), QDir::tempPath(), filters, 1, QStringLiteral("vxl")},
                        true);
    EXPECT_EQ(again.defaultSuffix(), QStringLiteral("txt"));
    EXPECT_EQ(SuffixOfFilter(QStringLiteral("Vexlo State (*.state)")), QStringLiteral("state"));
    // A filter whose pattern has no extension yields an empty suffix.
    EXPECT_EQ(SuffixOfFilter(QStringLiteral("All files (*)")), QString());
}

TEST(FileDialogs, AFolderNotMadeYetOpensItsNearestParentWithNoNameTyped) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    const QString documents = QDir(home.path()).filePath(QStringLiteral("Documents"));
    const QString programs = QDir(documents).filePath(QStringLiteral("Vexlo/Programs"));
    // Documents/Vexlo/Programs does not exist yet, so the nearest existing ancestor, Documents, is
    // used. An existing folder maps to itself.
    EXPECT_EQ(ExistingFolderFor(programs), documents);
    EXPECT_EQ(ExistingFolderFor(documents), documents);

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ConfigureFileDialog(dialog, {QStringLiteral("Load Program"), programs, {QStringLiteral("Vexlo Program (*.vxl)")}, 0,
                                 QStringLiteral("vxl")},
                        false);
    EXPECT_EQ(QDir(dialog.directory()), QDir(documents));
    // The file-name field is found by its object name inside the Qt non-native dialog. It must be
    // empty, so no folder name is typed in as a file name.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QString());
    EXPECT_FALSE(QDir(programs).exists());   // nothing was created
}

TEST_F(FileCommandsTest, TheFoldersAreRememberedAcrossARestart) {
    const QString sub = TempPath(QStringLiteral("progs"));
    ASSERT_TRUE(QDir().mkpath(sub));
    Answer(sub + QStringLiteral("/p.vxl"));
    Win().Commands().Run(kCmdSaveProgram);
    // The calculator starts switched off after the restart, and the commands do nothing while it
    // is off, so ON is clicked before running the load.
    Reopen();
    Click(kKeyOn);
    Win().Commands().Run(kCmdLoadProgram);   // cancelled
    EXPECT_EQ(QDir(m_prompts.requests.back().folder), QDir(sub));
    // The filter is not remembered across runs.
    EXPECT_EQ(m_prompts.requests.back().filterIndex, 0);
}

TEST_F(FileCommandsTest, TheCommandsDoNothingWhileTheCalculatorIsOff) {
    Click(kKeyOn);   // off
    ASSERT_FALSE(State().m_on);
    Answer(TempPath(QStringLiteral("x.vxl")));
    Win().Commands().Run(kCmdSaveProgram);
    // No dialog is even requested while the calculator is off, so the queued answer stays unused
    // and no file is written.
    EXPECT_TRUE(m_prompts.requests.empty());
    EXPECT_FALSE(QFile::exists(TempPath(QStringLiteral("x.vxl"))));
}

// ------------------------------------------------------- a full disk at close

class FullDiskAtCloseTest : public WindowTest {
protected:
    // The settings in a folder of their own that goes away once the window
    // is up: every save fails from then on, as on a full disk.
    void OpenThenBreakTheStore() {
        // The settings live under a cfg folder of their own, set before Open so the window uses
        // it.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("cfg")));
        m_settingsPath = TempPath(QStringLiteral("cfg/settings.ini"));
        Open();
        ClickKeys("ON DEC 4 2 STO 7");
        // Removing the folder and putting a plain file of the same name in its place means
        // cfg/settings.ini can no longer be created.
        ASSERT_TRUE(QDir(TempPath(QStringLiteral("cfg"))).removeRecursively());
        QFile blocker(TempPath(QStringLiteral("cfg")));
        // Opening the QFile for writing creates that blocking file.
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
};

TEST_F(FullDiskAtCloseTest, TheUserMayTryAgainThenSaveTheStateElsewhere) {
    OpenThenBreakTheStore();
    // The first choice (Retry) fails again against the blocked folder. The second choice asks for
    // a file, which takes the queued answer below.
    m_prompts.choiceAnswers = {0, 1};   // Retry (fails again), then Save the State Elsewhere...
    m_prompts.answers.push_back({TempPath(QStringLiteral("rescued.state")), 0});
    CloseWindow();
    ASSERT_EQ(m_prompts.choices.size(), 2u);
    EXPECT_TRUE(m_prompts.choices[0].contains(QStringLiteral("could not be saved"))) << m_prompts.choices[0].toStdString();
    // The typed work is in the file the user chose.
    CCalcSession fresh(SessionConfig{nullptr, false, false});
    int windowEnd = 8;
    ASSERT_TRUE(ImportStateFile(fresh.State(), TempPath(QStringLiteral("rescued.state")).toStdString(), windowEnd));
    EXPECT_EQ(fresh.State().ReadRegister(7), 42u);
}

TEST_F(FullDiskAtCloseTest, QuitWithoutSavingClosesAtOnce) {
    OpenThenBreakTheStore();
    m_prompts.choiceAnswers = {2};
    CloseWindow();
    EXPECT_EQ(m_prompts.choices.size(), 1u);
    // Quitting without saving closes the window after one prompt and writes no rescue file.
    EXPECT_FALSE(Win().isVisible());
    EXPECT_FALSE(QFileInfo::exists(TempPath(QStringLiteral("rescued.state"))));
}

}  // namespace
}  // namespace vexlo::testing
