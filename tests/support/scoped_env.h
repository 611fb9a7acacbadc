// An environment variable set (or cleared) for the life of the object, and
// put back as it was afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vexlo::testing {

class CScopedEnv {
public:
    // A null value clears the variable.
    CScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        value ? (void)::setenv(name, value, 1) : (void)::unsetenv(name);
    }
    ~CScopedEnv() { m_old ? (void)::setenv(m_name, m_old->c_str(), 1) : (void)::unsetenv(m_name); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace vexlo::testing
