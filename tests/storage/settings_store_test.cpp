// The settings store: three value types kept apart, key paths, the text
// file and what happens to a file that cannot be read.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/settings_store.h"
#include "storage/temp_folder.h"
#include "support/other_user.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// Fixture for each test: a fresh temporary folder and a settings path inside a "vexlo" subfolder
// that does not exist yet, so any store that writes must create that folder itself.
class SettingsStore : public ::testing::Test {
protected:
    // The folder is declared before file because members are initialized in declaration order, and
    // the default initializer of file builds on the folder's path.
    CTempFolder folder;
    fs::path file = folder / "vexlo" / "settings.ini";
};

TEST_F(SettingsStore, ValuesOfTheWrongTypeOrLengthReadAsTheDefault) {
    CSettingsStore store(file);
    {
        CSettingsKey key(store);
        ASSERT_TRUE(key.Open("Software\\Test", SettingsAccess::kReadWrite));
        key.WriteNumber("Number", 42);
        const uint8_t four[4] = {42, 0, 0, 0};
        key.WriteBytes("Four Bytes", four, 4);
        key.WriteString("Text", "42");
        const uint8_t block[6] = {1, 2, 3, 4, 5, 6};
        key.WriteBytes("Block", block, 6);
        // The two lengths sit on either side of the string limit: 2047 characters plus the
        // terminator fit, 2048 do not, so the longer one is accepted here but reads back as the
        // default.
        key.WriteString("Long", std::string(2047, 'x'));
        key.WriteString("Too Long", std::string(2048, 'x'));
    }
    CSettingsStore reopened(file);
    CSettingsKey key(reopened);
    ASSERT_TRUE(key.Open("software\\TEST", SettingsAccess::kRead));
    EXPECT_EQ(key.ReadNumber("Number", 7), 42u);
    EXPECT_EQ(key.ReadNumber("NUMBER", 7), 42u);          // names ignore case
    // ReadNumber gives the default whenever the stored value is not a number, even four bytes that
    // would make one.
    EXPECT_EQ(key.ReadNumber("Four Bytes", 7), 7u);       // bytes are not a number
    EXPECT_EQ(key.ReadNumber("Text", 7), 7u);
    EXPECT_EQ(key.ReadNumber("Missing", 7), 7u);
    EXPECT_EQ(key.ReadString("Text", "d"), "42");
    EXPECT_EQ(key.ReadString("Number", "d"), "d");
    EXPECT_EQ(key.ReadString("Long", "d"), std::string(2047, 'x'));
    EXPECT_EQ(key.ReadString("Too Long", "d"), "d");      // 2049 with its terminator

    uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // ReadBytes returns the stored length and copies only that many bytes; the two trailing 9s
    // show the rest of the buffer stays as it was.
    EXPECT_EQ(key.ReadBytes("Block", buffer, 8), 6u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 9, 9}));
    uint8_t small[4] = {9, 9, 9, 9};
    EXPECT_EQ(key.ReadBytes("Block", small, 4), std::nullopt);   // longer than the buffer
    EXPECT_EQ(key.ReadBytes("Number", small, 4), std::nullopt);  // a number is not bytes
    EXPECT_EQ(std::vector<uint8_t>(small, small + 4), (std::vector<uint8_t>{9, 9, 9, 9}));
}

// Enter appends one path segment and Leave removes the last one; reads and writes always go to the
// current path.
TEST_F(SettingsStore, EnterAndLeaveWalkTheKeyPath) {
    CSettingsStore store(file);
    CSettingsKey key(store);
    key.Open("Software\\Marbleway\\Vexlo\\2.0", SettingsAccess::kReadWrite);
    key.Enter("State");
    EXPECT_EQ(key.Path(), "Software\\Marbleway\\Vexlo\\2.0\\State");
    key.WriteNumber("WordSize", 8);
    // An empty name adds no empty segment: the path stays as it was.
    key.Enter("");
    EXPECT_EQ(key.Path(), "Software\\Marbleway\\Vexlo\\2.0\\State");
    key.Leave();
    EXPECT_EQ(key.Path(), "Software\\Marbleway\\Vexlo\\2.0");
    // After Leave, reads come from the parent key, where WordSize was never written, so the
    // default 16 comes back.
    EXPECT_EQ(key.ReadNumber("WordSize", 16), 16u);
    key.Enter("state");
    EXPECT_EQ(key.ReadNumber("WordSize", 16), 8u);
    // Four segments but five Leave calls: leaving at the root stays at the root, and Enter then
    // starts a new path from there.
    for (int i = 0; i < 5; ++i) key.Leave();
    EXPECT_EQ(key.Path(), "");   // the root itself
    key.Enter("x");
    EXPECT_EQ(key.Path(), "x");
}

// With kRead, the write is dropped: it is not seen by a read through the same key, and no file is
// created.
TEST_F(SettingsStore, AReadOnlyKeyWritesNothing) {
    CSettingsStore store(file);
    {
        CSettingsKey key(store);
        key.Open("K", SettingsAccess::kRead);
        key.WriteNumber("N", 1);
        EXPECT_EQ(key.ReadNumber("N", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(file));
}

// The expected text shows the format: two comment lines and a blank line, then each key in
// brackets and each value as a quoted name and a typed value. Numbers are dword with eight hex
// digits; strings escape quote and backslash and write the newline as \x0a; bytes are two hex
// digits each, separated by commas.
TEST_F(SettingsStore, TheFileIsReadableTextInTheDocumentedForm) {
    CSettingsStore store(file);
    {
        CSettingsKey key(store);
        key.Open("Software\\Marbleway\\Vexlo\\2.0\\Options", SettingsAccess::kReadWrite);
        key.WriteNumber("Keep OnTop", 1);
        key.WriteString("Programs Folder", "/home/a \"b\"\\c\n");
        std::vector<uint8_t> bytes(30);
        // i * 9 is truncated to a byte: for i = 29, 261 becomes 5, the final "05". After 24 bytes
        // the line breaks with a comma, a backslash and a two-space indent.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 9);
        key.WriteBytes("Blob", bytes.data(), bytes.size());
    }
    EXPECT_EQ(ReadBytes(file),
              "; Vexlo settings and calculator memory.\n"
              "; Rewritten when Vexlo closes: edit only while Vexlo is not running.\n"
              "\n"
              "[Software\\Marbleway\\Vexlo\\2.0\\Options]\n"
              "\"Keep OnTop\"=dword:00000001\n"
              "\"Programs Folder\"=\"/home/a \\\"b\\\"\\\\c\\x0a\"\n"
              "\"Blob\"=hex:00,09,12,1b,24,2d,36,3f,48,51,5a,63,6c,75,7e,87,90,99,a2,ab,b4,bd,c6,cf,\\\n"
              "  d8,e1,ea,f3,fc,05\n");
}

// The tree is built directly. A number is held as four raw bytes in data, and values keep their
// order within a key, so indexes 1 and 3 below are "b" and "s".
TEST_F(SettingsStore, TextRoundTripKeepsEveryValueExactly) {
    CSettingsStore::Tree tree;
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    tree.push_back({"A\\B", {{"n", {SettingsValue::kNumber, std::string("\xFF\xFF\xFF\xFF", 4)}},
                             {"b", {SettingsValue::kBytes, allBytes}},
                             {"empty", {SettingsValue::kBytes, ""}},
                             {"s", {SettingsValue::kString, allBytes.substr(1)}},
                             {"name with \"quotes\"", {SettingsValue::kString, ""}}}});
    // An empty key path puts a value at the root itself.
    tree.push_back({"", {{"root value", {SettingsValue::kNumber, std::string(4, '\0')}}}});
    const std::string text = CSettingsStore::SerializeTree(tree);
    std::string error;
    const auto parsed = CSettingsStore::ParseTree(text, &error);
    ASSERT_TRUE(parsed) << error;
    // Serializing the parsed tree must give the same text again. The byte value keeps all 256 byte
    // values, and the string keeps bytes 1 through 255, because substr(1) drops the zero byte.
    EXPECT_EQ(CSettingsStore::SerializeTree(*parsed), text);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].values[1].second.data, allBytes);
    EXPECT_EQ((*parsed)[0].values[3].second.data, allBytes.substr(1));
    EXPECT_EQ((*parsed)[0].values[3].second.type, SettingsValue::kString);
}

TEST_F(SettingsStore, MalformedTextIsRejected) {
    const char* bad[] = {
        "\"v\"=dword:00000001\n",                      // a value before any key
        "[K]\n\"v\"=dword:1\n",                        // a dword needs 8 digits
        "[K]\n\"v\"=dword:0000000g\n",
        "[K]\n\"v\"=hex:1,2\n",                        // bytes are two digits
        "[K]\n\"v\"=hex:01,\\\n",                      // ends inside a value
        "[K]\n\"v\"=hex:01,\n",                         // a comma with no byte after it
        "[K]\n\"v\"=hex:01,,02\n",
        "[K]\n\"v\"=hex:01, \n",
        "[K]\n\"v\"=hex:0 1\n",
        "[K]\n\"v\"=hex:012\n",
        "[K]\n\"v\"=hex:01;02\n",
        "[K]\n\"v\"=\"open\n",                         // unterminated string
        "[K]\n\"v\"=\"bad \\q escape\"\n",
        "[K]\n\"v\"=\"x\" trailing\n",
        "[K]\n\"v\"=qword:0000000000000001\n",         // no such type
        "[K]\nv=dword:00000001\n",                     // names are quoted
        "[K\n",
    };
    // Every text in the list must make ParseTree return an empty result and fill in an error
    // message.
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(CSettingsStore::ParseTree(text, &error));
        EXPECT_FALSE(error.empty());
    }
    // Comments, blank lines, CR LF and hex digits in either case are fine.
    const auto good = CSettingsStore::ParseTree("# c\r\n; c\r\n\r\n[K]\r\n\"v\"=hex:AB,cd\r\n\"w\"=hex:\r\n");
    ASSERT_TRUE(good);
    EXPECT_EQ((*good)[0].values[0].second.data, "\xAB\xCD");
    EXPECT_EQ((*good)[0].values[1].second.data, "");
    // Blanks around the bytes and the commas are allowed.
    const auto spaced = CSettingsStore::ParseTree("[K]\n\"v\"=hex: 01 ,02,  ff \n");
    ASSERT_TRUE(spaced);
    EXPECT_EQ((*spaced)[0].values[0].second.data, "\x01\x02\xff");
}

// A value continued over lines reads as if its lines (each without blanks
// around it and without its last backslash) were one text.
TEST_F(SettingsStore, AContinuedHexValueReadsAsOneText) {
    struct Case {
        const char* value;              // after "hex:"
        std::optional<std::string> bytes;   // none: the file is rejected
    };
    const Case cases[] = {
        {"01,02,\\\n  03,04", std::string("\x01\x02\x03\x04")},
        {"01 \\\n\t, 02", std::string("\x01\x02")},        // blanks before the backslash stay
        {"0\\\n1", std::string("\x01")},                       // a byte split over two lines
        {"01,\\\n\n", std::nullopt},                            // an empty line adds nothing: "01,"
        {"01,\\\n\n02", std::nullopt},                          // ... and ends the value
        {"01,\\\\\n\\\n\n02", std::string("\x01\x02")},      // backslashes taken off one line at a time
        {"01\\\\\n02", std::nullopt},                          // a backslash followed by text is text
        {"01,\\\n02,\\", std::nullopt},                        // the file ends inside the value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        const auto parsed = CSettingsStore::ParseTree(std::string("[K]\n\"v\"=hex:") + c.value + "\n", &error);
        // A case without expected bytes means the whole file must be rejected with an error
        // message.
        if (!c.bytes) {
            EXPECT_FALSE(parsed);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ((*parsed)[0].values[0].second.data, *c.bytes);
    }
}

TEST_F(SettingsStore, AnUnreadableFileIsKeptAsideAndDefaultsAreUsed) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, "[Software\\Marbleway\\Vexlo\\2.0\\Options]\n\"Keep OnTop\"=dword:1\n");
    WriteBytes(fs::path(file) += ".bad", "an older unreadable file");
    {
        CSettingsStore store(file);
        CSettingsKey key(store);
        key.Open("Software\\Marbleway\\Vexlo\\2.0\\Options", SettingsAccess::kReadWrite);
        // The unreadable file's value is not used: the store starts empty, and reads give their
        // defaults.
        EXPECT_EQ(key.ReadNumber("Keep OnTop", 0), 0u);
        EXPECT_EQ(store.SetAsidePath(), fs::path(file) += ".bad-2");
        EXPECT_NE(store.LoadProblem().find("line 2"), std::string::npos);
        key.WriteNumber("Keep OnTop", 0);
    }
    // Both unreadable files are still there, and a new file was written.
    EXPECT_EQ(ReadBytes(fs::path(file) += ".bad"), "an older unreadable file");
    EXPECT_EQ(ReadBytes(fs::path(file) += ".bad-2"),
              "[Software\\Marbleway\\Vexlo\\2.0\\Options]\n\"Keep OnTop\"=dword:1\n");
    CSettingsStore again(file);
    CSettingsKey key(again);
    key.Open("Software\\Marbleway\\Vexlo\\2.0\\Options", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("Keep OnTop", 5), 0u);
    EXPECT_TRUE(again.LoadProblem().empty());
}

TEST_F(SettingsStore, AHugeFileIsNotReadButKeptAside) {
    fs::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        const std::string chunk(1 << 16, ';');
        // The loop runs kMaxFileSize / 65536 + 1 times, so the file is bigger than the limit by at
        // least part of a chunk. It holds only ';' comment characters, so the size alone is why it
        // is refused.
        for (std::size_t n = 0; n <= CSettingsStore::kMaxFileSize / chunk.size(); ++n) out << chunk;
    }
    CSettingsStore store(file);
    CSettingsKey key(store);
    key.Open("K", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("N", 3), 3u);
    // The oversized file is moved to .bad, not left at its path.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(fs::path(file) += ".bad"));
}

TEST_F(SettingsStore, AFileWithManyKeysAndValuesIsReadWhole) {
    std::string text;
    for (int k = 0; k < 5000; ++k) text += "[Key" + std::to_string(k) + "]\n\"v\"=dword:00000001\n";
    text += "[Big]\n";
    for (int v = 0; v < 20000; ++v) text += "\"v" + std::to_string(v) + "\"=dword:00000002\n";
    // The last section repeats Key4999 in other case and names "V", so the keys merge and this
    // value replaces the earlier "v", which reads back as 3.
    text += "[key4999]\n\"V\"=dword:00000003\n";   // the same key again: its value replaces
    fs::create_directories(file.parent_path());
    WriteBytes(file, text);
    CSettingsStore store(file);
    CSettingsKey key(store);
    key.Open("KEY4999", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("v", 0), 3u);
    key.Open("Big", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("v19999", 0), 2u);
    EXPECT_TRUE(store.LoadProblem().empty());
}

TEST_F(SettingsStore, WritesOfAnotherCopyMadeMeanwhileSurvive) {
    // Two stores on one file. The first loads the file at its first read, when the file is still
    // missing. The second then writes. The first's later save must merge with what is on disk, not
    // overwrite it with its own stale copy.
    CSettingsStore first(file);
    CSettingsStore second(file);
    {
        CSettingsKey key(first);
        key.Open("K", SettingsAccess::kReadWrite);
        EXPECT_EQ(key.ReadNumber("A", 0), 0u);   // loads the (missing) file now
    }
    {
        CSettingsKey key(second);
        key.Open("Stack View", SettingsAccess::kReadWrite);
        key.WriteNumber("Relative Pos", 12);
    }
    {
        CSettingsKey key(first);
        key.Open("K", SettingsAccess::kReadWrite);
        key.WriteNumber("A", 1);
    }
    CSettingsStore third(file);
    CSettingsKey key(third);
    key.Open("Stack View", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("Relative Pos", 0), 12u);
    key.Open("K", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("A", 0), 1u);
}

TEST_F(SettingsStore, AFileChangedAfterOurLastSaveIsReadAgainAtTheNextSave) {
    // The first store saves. Then a second store writes, and the file is appended to by hand. The
    // first store's next save must notice the change and read the file again, so that every value
    // is kept.
    CSettingsStore first(file);
    {
        CSettingsKey key(first);
        key.Open("K", SettingsAccess::kReadWrite);
        key.WriteNumber("A", 1);
    }
    // Another copy writes after the first one's save; then someone edits
    // the file in place (same file, other text).
    {
        CSettingsStore second(file);
        CSettingsKey key(second);
        key.Open("Stack View", SettingsAccess::kReadWrite);
        key.WriteNumber("Relative Pos", 12);
    }
    {
        std::ofstream edit(file, std::ios::app);
        edit << "\n[Edited]\n\"By Hand\"=dword:00000007\n";
    }
    {
        CSettingsKey key(first);
        key.Open("K", SettingsAccess::kReadWrite);
        key.WriteNumber("B", 2);
    }
    CSettingsStore third(file);
    CSettingsKey key(third);
    key.Open("Stack View", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("Relative Pos", 0), 12u);
    key.Open("Edited", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("By Hand", 0), 7u);
    key.Open("K", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("A", 0), 1u);
    EXPECT_EQ(key.ReadNumber("B", 0), 2u);
}

TEST_F(SettingsStore, SavesOfAnUnchangedFileKeepEveryValue) {
    CSettingsStore store(file);
    // Each round's key lives only in its loop body, and the store must keep the earlier rounds'
    // values in each save.
    for (uint32_t round = 1; round <= 3; ++round) {
        CSettingsKey key(store);
        key.Open("Round " + std::to_string(round), SettingsAccess::kReadWrite);
        key.WriteNumber("N", round);
    }
    CSettingsStore again(file);
    CSettingsKey key(again);
    for (uint32_t round = 1; round <= 3; ++round) {
        key.Open("Round " + std::to_string(round), SettingsAccess::kRead);
        EXPECT_EQ(key.ReadNumber("N", 0), round);
    }
}

TEST_F(SettingsStore, WritingWhatIsStoredAlreadyLeavesTheFileAlone) {
    const uint8_t block[3] = {1, 2, 3};
    {
        CSettingsStore store(file);
        CSettingsKey key(store);
        key.Open("K", SettingsAccess::kReadWrite);
        key.WriteNumber("A", 1);
        key.WriteBytes("B", block, 3);
        key.WriteString("C", "c");
    }
    struct stat before{};
    // The file's inode is recorded after the first save, to tell later whether the file was
    // replaced by a new one.
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Another copy changes A meanwhile; this one writes back what it read.
    CSettingsStore store(file);
    CSettingsKey key(store);
    key.Open("K", SettingsAccess::kReadWrite);
    ASSERT_EQ(key.ReadNumber("A", 0), 1u);
    // Writing back the values already stored is no change. Flush still succeeds, and the same
    // inode shows the file was left alone.
    key.WriteNumber("A", 1);
    key.WriteBytes("B", block, 3);
    key.WriteString("C", "c");
    EXPECT_TRUE(store.Flush());
    struct stat after{};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);   // not replaced
    {
        // Another store changes A to 5 in the meantime.
        CSettingsStore other(file);
        CSettingsKey otherKey(other);
        otherKey.Open("K", SettingsAccess::kReadWrite);
        otherKey.WriteNumber("A", 5);
    }
    // A = 1 equals what this store read, so it is no change and must not undo the other store's 5.
    // D is a change and forces a save, after which the file holds A = 5, D = 4 and the old C.
    key.WriteNumber("A", 1);                   // no change to this copy's A
    key.WriteNumber("D", 4);                   // a change: the file is written
    EXPECT_TRUE(store.Flush());
    CSettingsStore reread(file);
    CSettingsKey check(reread);
    check.Open("K", SettingsAccess::kRead);
    EXPECT_EQ(check.ReadNumber("A", 0), 5u);
    EXPECT_EQ(check.ReadNumber("D", 0), 4u);
    EXPECT_EQ(check.ReadString("C", ""), "c");
}

TEST_F(SettingsStore, DefaultPathFollowsXdgConfigHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(CSettingsStore::DefaultPath(), fs::path("/cfg/vexlo/settings.ini"));
    ::setenv("XDG_CONFIG_HOME", "relative", 1);   // not absolute: ignored
    ::setenv("HOME", "/home/ann", 1);
    // XDG_CONFIG_HOME is used only when absolute. Otherwise, or when it is unset, the path is
    // HOME/.config/vexlo/settings.ini.
    EXPECT_EQ(CSettingsStore::DefaultPath(), fs::path("/home/ann/.config/vexlo/settings.ini"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CSettingsStore::DefaultPath(), fs::path("/home/ann/.config/vexlo/settings.ini"));

    oldXdg ? (void)::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
    oldHome ? (void)::setenv("HOME", savedHome.c_str(), 1) : (void)::unsetenv("HOME");
}

TEST_F(SettingsStore, AStoreWithoutAFileKeepsValuesInMemory) {
    // A store with an empty path keeps values in memory only, and Flush reports success with no
    // file to write.
    CSettingsStore store{fs::path()};
    CSettingsKey key(store);
    key.Open("K", SettingsAccess::kReadWrite);
    key.WriteNumber("N", 5);
    EXPECT_EQ(key.ReadNumber("N", 0), 5u);
    EXPECT_TRUE(store.Flush());
}

TEST_F(SettingsStore, ANewSettingsFileIsPrivateInAPrivateFolder) {
    // With umask 022, files would be readable by group and others. The expected modes 0600 and
    // 0700 show the store sets the modes itself.
    const mode_t oldMask = ::umask(022);
    {
        CSettingsStore store(file);
        CSettingsKey key(store);
        key.Open("Software\\Marbleway\\Vexlo\\2.0\\State", SettingsAccess::kReadWrite);
        key.WriteNumber("WordSize", 8);
    }
    ::umask(oldMask);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// settings.ini as a link to a file another user keeps in a shared folder:
// that file is neither read nor written; the link is set aside and the
// memory goes on in a private file of this user's own.
TEST_F(SettingsStore, ALinkToAnotherUsersSharedFileIsSetAsideForAnOwnFile) {
    // Only root can chown a file to another user.
    if (!RunningAsRoot()) GTEST_SKIP() << "another user's file needs root";
    const fs::path shared = folder / "shared";
    fs::create_directories(shared);
    fs::create_directories(file.parent_path());
    // The shared folder is world-writable with the sticky bit (01777). The file there belongs to
    // another user with mode 0666, and settings.ini is a symbolic link to it.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path theirs = shared / "settings.ini";
    const std::string planted = "[K]\n\"N\"=dword:00000007\n";
    WriteBytes(theirs, planted);
    ASSERT_EQ(::chown(theirs.c_str(), kOtherUid, kOtherGid), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
    fs::create_symlink(theirs, file);
    {
        CSettingsStore store(file);
        CSettingsKey key(store);
        key.Open("K", SettingsAccess::kReadWrite);
        // Getting the default 1 rather than the planted 7 shows the other user's file was not
        // read.
        EXPECT_EQ(key.ReadNumber("N", 1), 1u) << "the other user's file was read";
        EXPECT_NE(store.LoadProblem().find("a file of another user in a shared folder"), std::string::npos)
            << store.LoadProblem();
        EXPECT_EQ(store.SetAsidePath(), fs::path(file) += ".bad");
        key.WriteNumber("N", 2);
    }
    EXPECT_EQ(ReadBytes(theirs), planted);
    struct stat st{};
    // lstat does not follow links. The path must now be a regular file owned by the effective user
    // with mode 0600, the link itself must sit at .bad, and the other user's file must be
    // unchanged.
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(fs::is_symlink(fs::path(file) += ".bad"));
    CSettingsStore again(file);
    CSettingsKey key(again);
    key.Open("K", SettingsAccess::kRead);
    EXPECT_EQ(key.ReadNumber("N", 0), 2u);
}

TEST_F(SettingsStore, AReadOnlySettingsFileIsLeftAloneAndSaysWhy) {
    fs::create_directories(file.parent_path());
    const std::string text = "[K]\n\"N\"=dword:00000001\n";
    WriteBytes(file, text);
    // Both folders are opened up and handed over so that the ordinary user can reach the file. The
    // file itself is made 0444 and owned by that user, because root would ignore the permission
    // bits.
    fs::permissions(folder.Path(), fs::perms::all);
    fs::permissions(file.parent_path(), fs::perms::all);
    GiveToOrdinaryUser(file.parent_path());
    GiveToOrdinaryUser(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // The lambda runs as the ordinary user and returns an empty string when every check passes;
    // otherwise it returns what went wrong first.
    EXPECT_EQ(RunAsOrdinaryUser([&]() -> std::string {
                  CSettingsStore store(file);
                  CSettingsKey key(store);
                  key.Open("K", SettingsAccess::kReadWrite);
                  if (key.ReadNumber("N", 0) != 1) return "the read-only file was not read";
                  if (!store.IsWriteProtected()) return "not seen as write-protected";
                  key.WriteNumber("N", 2);
                  if (store.Flush()) return "the read-only file was written";
                  const StorageResult why = store.WriteProblem();
                  if (why.message != "Access to " + file.string() + " was denied.") return "message: " + why.message;
                  if (why.reason != "Permission denied") return "reason: " + why.reason;
                  return {};
              }),
              "");
    EXPECT_EQ(ReadBytes(file), text);
}

TEST_F(SettingsStore, NothingIsWrittenThatCouldNotBeReadBack) {
    // A file just under the read limit, its big value on one line: written
    // back, the value would grow past the limit (long values are wrapped).
    fs::create_directories(file.parent_path());
    std::string hex;
    // Each byte takes three characters, "ab," with the last one without its comma. The 64 spare
    // characters hold the key line, the "hex:" prefix and the newline, so the file is just under
    // the limit.
    const std::size_t bytes = (CSettingsStore::kMaxFileSize - 64) / 3;
    hex.reserve(bytes * 3);
    for (std::size_t i = 0; i < bytes; ++i) hex += i + 1 < bytes ? "ab," : "ab";
    const std::string text = "[K]\n\"Big\"=hex:" + hex + "\n";
    ASSERT_LE(text.size(), CSettingsStore::kMaxFileSize);
    WriteBytes(file, text);

    CSettingsStore store(file);
    {
        CSettingsKey key(store);
        key.Open("K", SettingsAccess::kReadWrite);
        key.WriteNumber("N", 1);
    }
    // Written back, the long value would be wrapped, each line adding a backslash, a newline and
    // an indent, which pushes it past the limit. So Flush fails with a message naming the limit,
    // and the file stays as it was.
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.WriteProblem().message.find("4 MiB"), std::string::npos) << store.WriteProblem().message;
    EXPECT_EQ(ReadBytes(file), text);
    CSettingsStore again(file);
    CSettingsKey key(again);
    key.Open("K", SettingsAccess::kRead);
    uint8_t first = 0;
    // The value is still there and longer than one byte, so ReadBytes yields nullopt, and the
    // untouched file still loads without a problem.
    EXPECT_FALSE(key.ReadBytes("Big", &first, 1));   // still there, and larger than one byte
    EXPECT_TRUE(again.LoadProblem().empty());
}

}  // namespace
}  // namespace vexlo::testing
