// The XDG base folders: an absolute path in the variable, else the default
// under the home folder, else none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "storage/xdg_folders.h"

namespace vexlo::testing {
namespace {

// Sets or clears a variable for the life of the object.
class CEnv {
public:
    CEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? (void)::setenv(name, value, 1) : (void)::unsetenv(name);
    }
    ~CEnv() { m_old ? (void)::setenv(m_name, m_old->c_str(), 1) : (void)::unsetenv(m_name); }
    CEnv(const CEnv&) = delete;
    CEnv& operator=(const CEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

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
        const CEnv variable("XDG_CACHE_HOME", c.variable);
        const CEnv home("HOME", c.home);
        EXPECT_EQ(XdgBaseFolder("XDG_CACHE_HOME", ".cache").string(), c.expected)
            << (c.variable ? c.variable : "(unset)") << ", HOME " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace vexlo::testing
