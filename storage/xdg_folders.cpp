/*
 * Resolves one per-user XDG base folder from its environment variable, falling back to a folder
 * under $HOME.
 */
#include "storage/xdg_folders.h"

#include <cstdlib>

namespace vexlo {

std::filesystem::path XdgBaseFolder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored and the HOME fallback is used instead.
    if (value != nullptr && value[0] == '/') return std::filesystem::path(value);
    const char* home = std::getenv("HOME");
    // Without HOME the result is an empty path, which callers can test with empty().
    if (home == nullptr || home[0] == '\0') return {};
    return std::filesystem::path(home) / underHome;
}

}  // namespace vexlo
