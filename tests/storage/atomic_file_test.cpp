// Whole-file writes through a temporary file and bounded reads.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "storage/atomic_file.h"
#include "storage/temp_folder.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritesANewFileAndLeavesNoTemporaryBehind) {
    CTempFolder folder;
    const fs::path target = folder / "state.state";
    const std::string data("line\r\n\0binary\xFF", 15);
    ASSERT_TRUE(WriteFileAtomically(target, data));
    EXPECT_EQ(ReadBytes(target), data);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"state.state"});
}

TEST(AtomicFile, ReplacesAnExistingFileKeepingItsPermissions) {
    CTempFolder folder;
    const fs::path target = folder / "program.vxl";
    WriteBytes(target, "a much longer old content that must not survive");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, FollowsASymbolicLinkAndKeepsTheLink) {
    CTempFolder folder;
    const fs::path real = folder / "real.txt";
    const fs::path link = folder / "link.txt";
    WriteBytes(real, "old");
    fs::create_symlink("real.txt", link);
    ASSERT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "new");
}

TEST(AtomicFile, AFailedWriteLeavesTheTargetUntouched) {
    CTempFolder folder;
    // A missing folder: nothing can be created.
    const StorageResult missing = WriteFileAtomically(folder / "no" / "such.txt", "x");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, (folder / "no" / "such.txt").string() + " was not found.");

    // A folder where nothing may be written (root ignores permissions).
    if (::geteuid() != 0) {
        const fs::path locked = folder / "locked";
        fs::create_directory(locked);
        WriteBytes(locked / "keep.txt", "precious");
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const StorageResult denied = WriteFileAtomically(locked / "keep.txt", "overwritten");
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_FALSE(denied.ok);
        EXPECT_EQ(denied.message, "Access to " + (locked / "keep.txt").string() + " was denied.");
        EXPECT_EQ(ReadBytes(locked / "keep.txt"), "precious");
        EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
    }

    EXPECT_FALSE(WriteFileAtomically("", "x").ok);
    EXPECT_FALSE(WriteFileAtomically(folder.Path(), "x").ok);   // a folder
}

TEST(AtomicFile, ReadsAreBoundedAndOnlyOfRegularFiles) {
    CTempFolder folder;
    const fs::path file = folder / "f";
    WriteBytes(file, std::string(100, 'x'));

    EXPECT_TRUE(ReadFileLimited(file, 100).ok());
    EXPECT_EQ(ReadFileLimited(file, 100).data.size(), 100u);
    EXPECT_EQ(ReadFileLimited(file, 99).status, FileReadResult::kTooLarge);
    EXPECT_EQ(ReadFilePrefix(file, 7).data, std::string(7, 'x'));
    EXPECT_EQ(ReadFileLimited(folder / "missing", 10).status, FileReadResult::kNotFound);
    EXPECT_EQ(ReadFileLimited(folder / "missing", 10).error, (folder / "missing").string() + " was not found.");
    EXPECT_EQ(ReadFileLimited(folder.Path(), 10).status, FileReadResult::kNotRegular);
    // A device that never ends and a FIFO nobody writes to: neither is read.
    EXPECT_EQ(ReadFileLimited("/dev/zero", 10).status, FileReadResult::kNotRegular);
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadFileLimited(fifo, 10).status, FileReadResult::kNotRegular);
}

TEST(FormatText, ReplacesTheFirstPlaceholder) {
    EXPECT_EQ(FormatText("Import Vexlo State File Failed: %s", "/tmp/a b.state"),
              "Import Vexlo State File Failed: /tmp/a b.state");
    EXPECT_EQ(FormatText("Invalid Program Code encountered. Line: %d", 12LL),
              "Invalid Program Code encountered. Line: 12");
}

}  // namespace
}  // namespace vexlo::testing
