// The file layer's failure texts in the user's language. The layer below
// the window writes them in English (storage/user_messages.h); each is
// recognised by its form and said again in the translation of its row.
// Lines of no known form, such as the system's own reason for a failure,
// are left as they are.
#pragma once

#include <QString>

#include <string_view>

#include "storage/atomic_file.h"

namespace vexlo {

// A text of one or more lines, each line translated when it is one of the
// file layer's texts.
QString TranslateCoreText(std::string_view text);
// A failure as a message box shows it: the message, the system's reason on
// a line of its own.
QString TranslateCoreText(const StorageResult& result);

}  // namespace vexlo
