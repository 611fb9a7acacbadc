// The one owner of the continuous memory: an advisory lock beside the
// settings file.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "session/owner_lock.h"
#include "storage/temp_folder.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(OwnerLock, OneOwnerAtATime) {
    CTempFolder folder;
    // LockPathFor appends ".lock" to the full settings file name, keeping the ".ini", so the lock
    // sits beside the settings file in the same folder.
    const fs::path lockFile = COwnerLock::LockPathFor(folder / "vexlo" / "settings.ini");
    EXPECT_EQ(lockFile, folder / "vexlo" / "settings.ini.lock");

    COwnerLock first(lockFile);
    // Exclusion holds between two COwnerLock objects in the same process, not only between
    // processes, because each opens the file separately.
    COwnerLock second(lockFile);   // another open of the file: another owner
    ASSERT_EQ(first.TryAcquire(), COwnerLock::Result::kAcquired);
    EXPECT_TRUE(first.IsHeld());
    // The holder may call TryAcquire again and gets kAcquired, not kBusy, so a caller need not
    // track whether it already holds the lock.
    EXPECT_EQ(first.TryAcquire(), COwnerLock::Result::kAcquired);   // already ours
    EXPECT_EQ(second.TryAcquire(), COwnerLock::Result::kBusy);
    EXPECT_FALSE(second.IsHeld());

    // The lock file and its folder are private.
    struct stat st{};
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(lockFile.parent_path().c_str(), &st), 0);
    // Masking with 077 checks only the group and other bits of the folder; the owner's own bits
    // may be anything.
    EXPECT_EQ(st.st_mode & 077, 0u);

    first.Release();
    EXPECT_EQ(second.TryAcquire(), COwnerLock::Result::kAcquired);
    // Release gives up the lock but keeps the file, and the waiting object can then take it.
    EXPECT_TRUE(fs::exists(lockFile));   // the file stays for the next owner
}

TEST(OwnerLock, AWaitEndsAtItsTimeOrWhenTheOwnerLetsGo) {
    CTempFolder folder;
    const fs::path lockFile = folder / "settings.ini.lock";
    COwnerLock owner(lockFile);
    ASSERT_EQ(owner.TryAcquire(), COwnerLock::Result::kAcquired);

    COwnerLock waiter(lockFile);
    EXPECT_EQ(waiter.Acquire(150ms), COwnerLock::Result::kBusy);
    int asked = 0;
    // Returning false from the callback ends the wait with kBusy well before 10s: the third call
    // gives ++asked == 3 and 3 < 3 is false, so asked ends at 3.
    EXPECT_EQ(waiter.Acquire(10s, [&] { return ++asked < 3; }), COwnerLock::Result::kBusy);
    EXPECT_EQ(asked, 3);

    int rounds = 0;
    EXPECT_EQ(waiter.Acquire(10s,
                             [&] {
                                 // The second round frees the owner's lock and returns true, so
                                 // the next attempt succeeds long before the 10s limit.
                                 if (++rounds == 2) owner.Release();
                                 return true;
                             }),
              COwnerLock::Result::kAcquired);
}

TEST(OwnerLock, ALinkInPlaceOfTheLockFileIsNotFollowed) {
    CTempFolder folder;
    fs::create_symlink(folder / "elsewhere", folder / "settings.ini.lock");
    COwnerLock lock(folder / "settings.ini.lock");
    EXPECT_EQ(lock.TryAcquire(), COwnerLock::Result::kNoLock);
    EXPECT_FALSE(lock.Problem().empty());
    // Nothing was created at the link's target, so the link was refused before any file was opened
    // through it.
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
}

}  // namespace
}  // namespace vexlo::testing
