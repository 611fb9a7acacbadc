// Whole-file writes through a temporary file and bounded reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "storage/atomic_file.h"
#include "storage/temp_folder.h"
#include "support/other_user.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

TEST(AtomicFile, WritesANewFileAndLeavesNoTemporaryBehind) {
    CTempFolder folder;
    const fs::path target = folder / "state.state";
    // The explicit length 15 takes the 14 written characters plus the literal's terminating zero,
    // so the data holds two zero bytes, a CR LF and a 0xFF byte, and the round trip must be
    // byte-exact.
    const std::string data("line\r\n\0binary\xFF", 15);
    ASSERT_TRUE(WriteFileAtomically(target, data));
    EXPECT_EQ(ReadBytes(target), data);
    // Only the target is listed, so no temporary file remains in the folder after a successful
    // write.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"state.state"});
}

// StampOf has no value for a missing file, gives the same value on repeated calls for an unchanged
// file, matches the stamp ReadFileLimited reports, and changes once the file is replaced.
TEST(AtomicFile, AFileKeepsItsStampUntilItIsWrittenOrReplaced) {
    CTempFolder folder;
    const fs::path path = folder / "f.ini";
    EXPECT_FALSE(StampOf(path).has_value());
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    const auto written = StampOf(path);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(StampOf(path), written);
    const FileReadResult read = ReadFileLimited(path, 100);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.stamp, *written);
    // Replaced by a file of the same size: another file.
    ASSERT_TRUE(WriteFileAtomically(path, "two"));
    EXPECT_NE(StampOf(path), written);
    fs::remove(path);
    EXPECT_FALSE(StampOf(path).has_value());
}

TEST(AtomicFile, ReplacesAnExistingFileKeepingItsPermissions) {
    CTempFolder folder;
    const fs::path target = folder / "program.vxl";
    // The old content is longer than "new", so a leftover tail of old bytes would show up in
    // ReadBytes.
    WriteBytes(target, "a much longer old content that must not survive");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The replacement keeps the 0640 mode set on the old file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicFile, FollowsASymbolicLinkAndKeepsTheLink) {
    CTempFolder folder;
    const fs::path real = folder / "real.txt";
    const fs::path link = folder / "link.txt";
    WriteBytes(real, "old");
    fs::create_symlink("real.txt", link);
    // The link is relative ("real.txt"), so it is resolved from the link's own folder; the write
    // lands in real.txt and the link itself stays a link.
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
    // A failure carries a message naming the path and, separately, the system's text for the error
    // in reason.
    EXPECT_EQ(missing.reason, "No such file or directory");

    // A folder where nothing may be written.
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    WriteBytes(locked / "keep.txt", "precious");
    GiveToOrdinaryUser(folder.Path());
    GiveToOrdinaryUser(locked);
    GiveToOrdinaryUser(locked / "keep.txt");
    fs::permissions(folder.Path(), fs::perms::all);
    // Read and execute only, for its owner: keep.txt can be read, but no entry can be created,
    // renamed or removed in locked.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The lambda returns an empty string only when the write is refused with the expected message
    // and reason; any other outcome comes back as text naming it.
    EXPECT_EQ(RunAsOrdinaryUser([&]() -> std::string {
                  const StorageResult denied = WriteFileAtomically(locked / "keep.txt", "overwritten");
                  if (denied.ok) return "written";
                  if (denied.message != "Access to " + (locked / "keep.txt").string() + " was denied.")
                      return "message: " + denied.message;
                  if (denied.reason != "Permission denied") return "reason: " + denied.reason;
                  return {};
              }),
              "");
    // Owner write permission is given back before checking that keep.txt is unchanged and is still
    // the only entry, meaning no temporary file was left there.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(locked / "keep.txt"), "precious");
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);

    EXPECT_FALSE(WriteFileAtomically("", "x").ok);
    EXPECT_FALSE(WriteFileAtomically(folder.Path(), "x").ok);   // a folder
}

TEST(AtomicFile, TheTemporaryFileIsPrivateUntilItIsComplete) {
    CTempFolder folder;
    // With the process mask at 0 the modes seen come only from what WriteFileAtomically chooses,
    // not from the mask; the old mask is restored after the loop.
    const mode_t oldMask = ::umask(0);
    struct Case {
        const char* name;
        int existingMode;     // -1: a new file
        unsigned newFileMode;
        unsigned finalMode;
    };
    // A new file takes newFileMode; an existing one keeps its own mode and newFileMode is ignored:
    // private.ini stays 0600 although newFileMode is 0666, and shared.vxl stays 0644 although it
    // is 0600.
    const Case cases[] = {
        {"new.state", -1, 0666, 0666},
        {"new-private.ini", -1, 0600, 0600},
        {"private.ini", 0600, 0666, 0600},
        {"shared.vxl", 0644, 0600, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder / c.name;
        if (c.existingMode >= 0) {
            WriteBytes(target, "old secret");
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existingMode)), 0);
        }
        WriteOptions options;
        options.newFileMode = c.newFileMode;
        // Starting at 0777 makes the 077 check below fail if the hook is never called.
        unsigned seen = 0777;
        // The hook gets the temporary file's descriptor, so its mode is read while the temporary
        // is still open and before it takes the target's place.
        options.temporaryCreated = [&](int fd) {
            struct stat st{};
            ASSERT_EQ(::fstat(fd, &st), 0);
            seen = st.st_mode & 0777;
        };
        ASSERT_TRUE(WriteFileAtomically(target, "new secret", options));
        EXPECT_EQ(seen & 077, 0u) << "the temporary file was readable by others while it was written";
        struct stat st{};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.finalMode);
        EXPECT_EQ(ReadBytes(target), "new secret");
    }
    ::umask(oldMask);
}

// Links in a shared sticky folder (such as /tmp) are followed only when
// they belong to the writer or to the folder's owner, as the kernel's own
// link protection would have it; elsewhere every link is followed.
TEST(AtomicFile, LinksPlantedByOthersInSharedFoldersAreNotFollowed) {
    // Setting another user as owner of a link or folder with lchown needs root.
    if (!RunningAsRoot()) GTEST_SKIP() << "planting another user's link needs root";
    CTempFolder folder;
    const fs::path shared = folder / "shared";
    const fs::path plain = folder / "plain";
    fs::create_directory(shared);
    fs::create_directory(plain);
    // 01777 is all-writable with the sticky bit, like /tmp; plain is 0777 without it, so only
    // shared counts as a shared sticky folder.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(plain.c_str(), 0777), 0);

    struct Case {
        const char* name;
        bool sticky;        // the link lies in the shared sticky folder
        bool othersLink;    // the link belongs to another user (nobody)
        bool folderOwners;  // ... who also owns the folder
        bool followed;
    };
    const Case cases[] = {
        {"own link in the shared folder", true, false, false, true},
        {"another user's link in the shared folder", true, true, false, false},
        {"the folder owner's link in the shared folder", true, true, true, true},
        {"another user's link in a plain folder", false, true, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = c.sticky ? shared : plain;
        // The folder's owner is set for each case, root or kOtherUid, because a link in a sticky
        // folder is followed when its owner matches the folder's owner.
        ASSERT_EQ(::lchown(dir.c_str(), c.folderOwners ? kOtherUid : 0, 0), 0);
        const fs::path victim = folder / ("victim" + std::to_string(n));
        // The counter n gives each case its own victim and link name, so no case reuses a file
        // left by an earlier one.
        const fs::path link = dir / ("x" + std::to_string(n++) + ".state");
        WriteBytes(victim, "precious");
        fs::create_symlink(victim, link);
        if (c.othersLink) {
            ASSERT_EQ(::lchown(link.c_str(), kOtherUid, kOtherGid), 0);
        }

        const StorageResult r = WriteFileAtomically(link, "written");
        EXPECT_EQ(r.ok, c.followed) << r.message << " " << r.detail;
        // Whether the write went through or was refused, the link itself stays a link.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadBytes(victim), c.followed ? "written" : "precious");
        if (!c.followed) {
            EXPECT_EQ(r.message, "Access to " + link.string() + " was denied.");
        }
    }

    // A chain is checked at every link: the second one is planted.
    const fs::path victim = folder / "chain-victim";
    WriteBytes(victim, "precious");
    // The third case left shared owned by kOtherUid and the fourth only changed plain, so shared
    // is given back to root here; otherwise the planted link would belong to the folder's owner
    // and be followed.
    ASSERT_EQ(::lchown(shared.c_str(), 0, 0), 0);
    fs::create_symlink(victim, shared / "planted");
    ASSERT_EQ(::lchown((shared / "planted").c_str(), kOtherUid, kOtherGid), 0);
    // mine is this user's own link in the plain folder and passes its own check; the refusal must
    // come from checking planted, the second link in the chain.
    fs::create_symlink(shared / "planted", plain / "mine");
    EXPECT_FALSE(WriteFileAtomically(plain / "mine", "written").ok);
    EXPECT_EQ(ReadBytes(victim), "precious");
}

// A link planted by another user is refused wherever it stands in the
// path, a folder's link as well as the file's own; the folder it leads to
// is left as it was, without even a temporary file.
TEST(AtomicFile, LinksPlantedByOthersAreRefusedAtEveryComponentOfThePath) {
    if (!RunningAsRoot()) GTEST_SKIP() << "planting another user's link needs root";
    CTempFolder folder;
    const fs::path shared = folder / "shared";
    const fs::path plain = folder / "plain";
    const fs::path victim = folder / "victim";
    for (const fs::path& dir : {shared, plain, victim}) fs::create_directory(dir);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    auto plant = [](const fs::path& target, const fs::path& link) {
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), kOtherUid, kOtherGid), 0);
    };
    plant(victim, shared / "dl");                    // another user's link to a folder
    // The relative target "../victim" is resolved from shared and reaches the same victim folder
    // as the absolute one.
    plant("../victim", shared / "relative");         // ... by a relative path
    fs::create_symlink(victim, shared / "mine");     // this user's own link
    // via is this user's own link in a plain folder, but it leads to dl, a planted link, so the
    // path is refused at the second link.
    fs::create_symlink(shared / "dl", plain / "via");   // an own link to the planted one
    fs::create_directory(shared / "sub");
    // sub is an ordinary folder inside the sticky one and is not itself sticky, so the planted
    // link deeper is followed: only the folder that holds a link decides.
    plant(folder / "victim", shared / "sub" / "deeper");   // in a plain folder below the shared one

    struct Case {
        const char* name;
        fs::path path;
        bool written;
    };
    const Case cases[] = {
        {"through another user's folder link", shared / "dl" / "x.state", false},
        {"through a relative folder link", shared / "relative" / "x.state", false},
        {"through an own link that leads to a planted one", plain / "via" / "x.state", false},
        {"through a folder link two levels on", shared / "dl" / "." / "y.state", false},
        {"through this user's own folder link", shared / "mine" / "x.state", true},
        {"through another user's link in a folder that is not shared", shared / "sub" / "deeper" / "z.state", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // victim is emptied before each case, so is_empty after a refusal shows that nothing, not
        // even a temporary file, was made through the link.
        for (const auto& entry : fs::directory_iterator(victim)) fs::remove(entry.path());
        const StorageResult r = WriteFileAtomically(c.path, "written");
        EXPECT_EQ(r.ok, c.written) << r.message << " " << r.detail;
        // Every case path resolves into victim, so the written file is looked up there by the
        // path's last name.
        const fs::path landed = victim / c.path.filename();
        if (c.written) {
            EXPECT_EQ(ReadBytes(landed), "written");
        } else {
            EXPECT_EQ(r.message, "Access to " + c.path.string() + " was denied.");
            EXPECT_NE(r.detail.find("is a link another user placed in a shared folder"), std::string::npos) << r.detail;
            EXPECT_TRUE(fs::is_empty(victim)) << "something was created through the link";
        }
    }
}

// The memory is private: written through an own link, it never goes into
// a file another user keeps in a shared folder, even where the system
// would let us (as root); an ordinary file keeps its owner as a shell
// redirect would.
TEST(AtomicFile, APrivateFileIsNeverWrittenIntoAnotherUsersSharedFile) {
    if (!RunningAsRoot()) GTEST_SKIP() << "another user's file needs root";
    CTempFolder folder;
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path theirs = shared / "settings.ini";
    WriteBytes(theirs, "theirs");
    ASSERT_EQ(::chown(theirs.c_str(), kOtherUid, kOtherGid), 0);
    // The file belongs to the other user, is writable by everyone and sits in a sticky folder,
    // while link is this user's own link in a plain folder.
    ASSERT_EQ(::chmod(theirs.c_str(), 0666), 0);
    const fs::path link = folder / "settings.ini";
    fs::create_symlink(theirs, link);

    fs::path where;
    // LeadsToOthersSharedFile follows link, reports true and writes the shared file it reached
    // into where; for a path that does not exist it reports false.
    EXPECT_TRUE(LeadsToOthersSharedFile(link, &where));
    EXPECT_EQ(where, theirs);
    EXPECT_FALSE(LeadsToOthersSharedFile(folder / "nothing.ini"));

    WriteOptions privateFile;
    privateFile.privateFile = true;
    const StorageResult refused = WriteFileAtomically(link, "memory", privateFile);
    EXPECT_FALSE(refused.ok);
    // With privateFile set, the write is refused, the detail says the file belongs to another
    // user, and the file's content is unchanged.
    EXPECT_NE(refused.detail.find("belongs to another user"), std::string::npos) << refused.detail;
    EXPECT_EQ(ReadBytes(theirs), "theirs");

    ASSERT_TRUE(WriteFileAtomically(link, "export"));
    struct stat st{};
    ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
    // With default options the content is written and the file still belongs to the other user.
    EXPECT_EQ(st.st_uid, kOtherUid);
    EXPECT_EQ(ReadBytes(theirs), "export");
}

// A program that writes for another one gives that one's file-creation
// mask: a new file gets it, an existing one keeps its mode.
TEST(AtomicFile, ANewFileTakesTheCreationMaskGiven) {
    CTempFolder folder;
    const mode_t oldMask = ::umask(022);
    // The process mask is 022 but creationMask decides the new file's mode as 0666 with the mask
    // bits removed: 077 gives 0600, 002 gives 0664, 0 gives 0666.
    for (const auto& [mask, mode] : std::vector<std::pair<unsigned, unsigned>>{{077, 0600}, {002, 0664}, {0, 0666}}) {
        WriteOptions options;
        options.creationMask = mask;
        const fs::path target = folder / ("m" + std::to_string(mask));
        ASSERT_TRUE(WriteFileAtomically(target, "x", options));
        struct stat st{};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode) << mask;
        options.creationMask = 0;
        // Written again with mask 0, the file would become 0666 if the mask applied; it keeps the
        // mode it got when created.
        ASSERT_TRUE(WriteFileAtomically(target, "again", options));
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode) << "an existing file keeps its mode";
    }
    // The process mask is still the 022 set above after the writes.
    EXPECT_EQ(ProcessUmask(), 022u);
    ::umask(oldMask);
}

TEST(AtomicFile, WriteProtectedFilesAreRefusedAsAShellRedirectWouldRefuseThem) {
    CTempFolder folder;
    // The folder is writable by everyone and not sticky, so its permissions alone would let a file
    // in it be replaced; the refusal has to come from the file's own 0444 mode.
    fs::permissions(folder.Path(), fs::perms::all);
    GiveToOrdinaryUser(folder.Path());
    const fs::path readOnly = folder / "read-only.state";
    WriteBytes(readOnly, "precious");
    GiveToOrdinaryUser(readOnly);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    EXPECT_EQ(RunAsOrdinaryUser([&]() -> std::string {
                  const StorageResult r = WriteFileAtomically(readOnly, "replaced");
                  if (r.ok) return "a write-protected file was replaced";
                  if (r.message != "Access to " + readOnly.string() + " was denied.") return "message: " + r.message;
                  if (r.reason != "Permission denied") return "reason: " + r.reason;
                  return {};
              }),
              "");
    EXPECT_EQ(ReadBytes(readOnly), "precious");
    // The only entry left is the protected file, so the refused write left no temporary file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"read-only.state"});
}

TEST(AtomicFile, AnythingButARegularFileIsNeverReplaced) {
    CTempFolder folder;
    const fs::path fifo = folder / "fifo.state";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const StorageResult r = WriteFileAtomically(fifo, "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, fifo.string() + " is not a file.");
    struct stat st{};
    // lstat, which does not follow links, confirms the FIFO is still in place and was not
    // replaced.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(AtomicFile, AFileNameOfAnyLegalLengthCanBeSaved) {
    CTempFolder folder;
    for (std::size_t length : {240u, 255u}) {
        // length - 4 leaves room for the four characters of ".vxl", so the names come to exactly
        // 240 and 255 bytes.
        const fs::path target = folder / (std::string(length - 4, 'n') + ".vxl");
        ASSERT_EQ(target.filename().string().size(), length);
        const StorageResult r = WriteFileAtomically(target, "program");
        EXPECT_TRUE(r.ok) << length << ": " << r.message << " " << r.detail;
        EXPECT_EQ(ReadBytes(target), "program");
        // Replacing it goes the same way.
        EXPECT_TRUE(WriteFileAtomically(target, "again").ok);
    }
}

TEST(AtomicFile, WhatAKilledWriterLeftIsRemovedWhenTheFolderIsNextWritten) {
    CTempFolder folder;
    const auto age = [](const fs::path& p, int seconds) {
        // Both access and modification times are set back by the given seconds, and
        // AT_SYMLINK_NOFOLLOW changes the entry itself, not whatever it might point to.
        const struct timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    };
    const std::vector<std::pair<std::string, bool>> files = {
        {".vxtmp-Ab3dE9xQ", true},                   // ours, old
        {".settings.ini.tmp-4242-0-123456", true},   // ours, the earlier naming, old
        {".vxtmp-fresh1", false},                    // ours, but a writer may still be at it
        {".vxtmp-others", false},                    // another user's
        {".notes.tmp", false},                       // not ours at all
        {"program.vxl", false},
    };
    for (const auto& [name, removed] : files) {
        WriteBytes(folder / name, "left over");
        // Each file is aged twice kStaleTemporarySeconds, except .vxtmp-fresh1, which is only 5
        // seconds old.
        age(folder / name, name == ".vxtmp-fresh1" ? 5 : 2 * kStaleTemporarySeconds);
    }
    if (RunningAsRoot()) {
        ASSERT_EQ(::lchown((folder / ".vxtmp-others").c_str(), kOtherUid, kOtherGid), 0);
    }
    // The write into the folder is what removes the stale files: only temporary names
    // IsTemporaryName accepts that are old enough and belong to the writer go.
    ASSERT_TRUE(WriteFileAtomically(folder / "state.state", "new"));
    for (const auto& [name, removed] : files) {
        // Without root, .vxtmp-others cannot be given to another user, so it belongs to the runner
        // and is skipped in the check.
        if (name == ".vxtmp-others" && !RunningAsRoot()) continue;
        EXPECT_EQ(fs::exists(folder / name), !removed) << name;
    }
}

TEST(AtomicFile, OurTemporaryNamesAreToldApartFromOthers) {
    // Two naming forms are accepted: ".vxtmp-" with a longer suffix than "ab" and no slash, and
    // "." name ".tmp-" with exactly three numeric fields; two or four fields, a non-digit field or
    // a missing leading dot are rejected.
    const std::pair<const char*, bool> names[] = {
        {".vxtmp-abc123", true},
        {".vxtmp-Ab3dE9xQ", true},
        {".vxtmp-ab", false},
        {".vxtmp-ab/cd", false},
        {".settings.ini.tmp-12-0-345", true},
        {".x.tmp-1-2-3", true},
        {".x.tmp-1-2", false},
        {".x.tmp-1-2-3-4", false},
        {".x.tmp-a-2-3", false},
        {"x.tmp-1-2-3", false},
        {"settings.ini", false},
    };
    for (const auto& [name, ours] : names) EXPECT_EQ(IsTemporaryName(name), ours) << name;
}

TEST(AtomicFile, ReadsAreBoundedAndOnlyOfRegularFiles) {
    CTempFolder folder;
    const fs::path file = folder / "f";
    WriteBytes(file, std::string(100, 'x'));

    // The limit is inclusive: a file of 100 bytes reads with a limit of 100, and a limit of 99
    // gives kTooLarge.
    EXPECT_TRUE(ReadFileLimited(file, 100).ok());
    EXPECT_EQ(ReadFileLimited(file, 100).data.size(), 100u);
    EXPECT_EQ(ReadFileLimited(file, 99).status, FileReadResult::kTooLarge);
    // ReadFilePrefix returns only the first 7 bytes of the 100-byte file instead of failing as
    // ReadFileLimited does.
    EXPECT_EQ(ReadFilePrefix(file, 7).data, std::string(7, 'x'));
    EXPECT_EQ(ReadFileLimited(folder / "missing", 10).status, FileReadResult::kNotFound);
    EXPECT_EQ(ReadFileLimited(folder / "missing", 10).error, (folder / "missing").string() + " was not found.");
    // Folders, character devices such as /dev/zero and FIFOs are all reported as kNotRegular
    // rather than read.
    EXPECT_EQ(ReadFileLimited(folder.Path(), 10).status, FileReadResult::kNotRegular);
    // A device that never ends and a FIFO nobody writes to: neither is read.
    EXPECT_EQ(ReadFileLimited("/dev/zero", 10).status, FileReadResult::kNotRegular);
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadFileLimited(fifo, 10).status, FileReadResult::kNotRegular);
}

TEST(FormatText, ReplacesTheFirstPlaceholder) {
    // %s takes a string containing a space as it is, and %d takes a long long (12LL).
    EXPECT_EQ(FormatText("Import Vexlo State File Failed: %s", "/tmp/a b.state"),
              "Import Vexlo State File Failed: /tmp/a b.state");
    EXPECT_EQ(FormatText("Invalid Program Code encountered. Line: %d", 12LL),
              "Invalid Program Code encountered. Line: 12");
}

}  // namespace
}  // namespace vexlo::testing
