// The keys of one invocation: every key argument and keys file read and
// checked before the first key is pressed.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "session/state_report.h"

namespace vexlo::cli {

struct KeyInput {
    enum Status { kOk, kFileError, kUsageError };
    Status status = kOk;
    std::string message;      // for standard error, without the program name
    std::vector<int> keys;    // key indices in the order to press them
};

// Largest keys file read (standard input included).
constexpr size_t kMaxKeysFileBytes = 4u << 20;

// Reads the sources in order. An unknown token is a usage error naming the
// token, its position among all keys and, in a file, the file and line.
KeyInput CollectKeys(const std::vector<KeySource>& sources);


}  // namespace vexlo::cli
