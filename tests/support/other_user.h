// Permission tests need a user the kernel holds to the permission bits:
// root ignores them. Run as root, these helpers run the check in a child
// process as the user nobody; otherwise in a child process as ourselves.
#pragma once

#include <functional>
#include <filesystem>
#include <string>

namespace vexlo::testing {

// The user and group the checks run as when the tests run as root.
constexpr unsigned kOtherUid = 65534;
constexpr unsigned kOtherGid = 65534;

bool RunningAsRoot();

// Runs check in a child process, as nobody when running as root. The check
// returns "" when it passed, else what went wrong; so does this (also when
// the child could not be started or died).
std::string RunAsOrdinaryUser(const std::function<std::string()>& check);

// Gives a file or folder to the user the checks run as (nothing to do when
// not running as root).
void GiveToOrdinaryUser(const std::filesystem::path& path);

}  // namespace vexlo::testing
