// The XDG base folders: an absolute path in the variable, else the default
// under the home folder, else none.
#include <gtest/gtest.h>

#include <string>

#include "storage/xdg_folders.h"
#include "support/scoped_env.h"

namespace vexlo::testing {
namespace {

TEST(XdgFolders, AnAbsoluteVariableElseTheHomeFoldersDefaultElseNone) {
    struct Case {
        const char* variable;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/cache", "/home/ann", "/x/cache"},
        {"relative/cache", "/home/ann", "/home/ann/.cache"},   // not absolute: ignored
        {"", "/home/ann", "/home/ann/.cache"},
        {nullptr, "/home/ann", "/home/ann/.cache"},
        {"/x/cache", nullptr, "/x/cache"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const CScopedEnv variable("XDG_CACHE_HOME", c.variable);
        const CScopedEnv home("HOME", c.home);
        EXPECT_EQ(XdgBaseFolder("XDG_CACHE_HOME", ".cache").string(), c.expected)
            << (c.variable ? c.variable : "(unset)") << ", HOME " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace vexlo::testing
