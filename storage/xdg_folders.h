// The per-user base folders of the XDG base directory rules: the folder a
// variable names when it holds an absolute path, else the default under
// the home folder.
#pragma once

#include <filesystem>

namespace vexlo {

// variable ("XDG_CONFIG_HOME") when absolute, else $HOME/underHome
// (".config"); empty when neither is known.
std::filesystem::path XdgBaseFolder(const char* variable, const char* underHome);

}  // namespace vexlo
