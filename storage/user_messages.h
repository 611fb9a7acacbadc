// The failure texts the file layer writes for people, as data: one row per
// text, its English form with "%s" (or "%d") where an argument goes.
//
// The English forms are what vexlo-cli prints and what the desktop app
// shows under an English locale. The app shows the same failures in the
// user's language without this layer knowing any language: it recognises a
// text by its form (MatchUserMessage), takes the row's id and arguments, and
// puts the arguments into its own translation of that row.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// The rows of kUserMessages, in its order.
enum class UserMessage {
    kNotFound,
    kAccessDenied,
    kSharingViolation,
    kDiskFull,
    kAccessError,
    kNotAFile,
    kTooLarge,
    kNoFileName,
    kImportStateFailed,
    kExportStateFailed,
    kNotProgramFile,
    kInvalidProgramCode,
    kIncompleteCommand,
    kSettingsUnreadable,
    kSettingsTooLarge,
    kSettingsKeptAs,
    kSettingsLeftAlone,
    kSettingsNotSaved,
    kCount
};

struct UserMessageForm {
    UserMessage id;
    const char* pattern;   // English; each "%s" or "%d" is one argument, in order
    bool nested;           // the first argument is itself one of these texts
};

inline constexpr std::array<UserMessageForm, static_cast<std::size_t>(UserMessage::kCount)> kUserMessages = {{
    {UserMessage::kNotFound, "%s was not found.", false},
    {UserMessage::kAccessDenied, "Access to %s was denied.", false},
    {UserMessage::kSharingViolation, "A sharing violation occurred while accessing %s.", false},
    {UserMessage::kDiskFull, "The disk is full while accessing %s.", false},
    {UserMessage::kAccessError, "An error occurred while accessing %s: %s.", false},
    {UserMessage::kNotAFile, "%s is not a file.", false},
    {UserMessage::kTooLarge, "%s is too large.", false},
    {UserMessage::kNoFileName, "No file name was given.", false},
    {UserMessage::kImportStateFailed, "Import Vexlo State File Failed: %s", false},
    {UserMessage::kExportStateFailed, "Export Vexlo State File Failed: %s", false},
    {UserMessage::kNotProgramFile, "Not an Vexlo program file: %s", false},
    {UserMessage::kInvalidProgramCode, "Invalid Program Code encountered. Line: %d", false},
    {UserMessage::kIncompleteCommand, "Incomplete command - missing operator. Line: %d", false},
    {UserMessage::kSettingsUnreadable, "the settings file could not be read (%s)", false},
    {UserMessage::kSettingsTooLarge, "the settings file is too large", false},
    {UserMessage::kSettingsKeptAs, "%s; it was kept as %s", true},
    {UserMessage::kSettingsLeftAlone, "%s; it could not be moved aside and is left unchanged", true},
    {UserMessage::kSettingsNotSaved,
     "The settings were not saved to %s: they would be larger than the 4 MiB that can be read back.", false},
}};

namespace user_message_checks {

constexpr bool InIdOrder() {
    for (std::size_t i = 0; i < kUserMessages.size(); ++i)
        if (static_cast<std::size_t>(kUserMessages[i].id) != i) return false;
    return true;
}

}  // namespace user_message_checks

static_assert(user_message_checks::InIdOrder(), "row n of kUserMessages is UserMessage n");

// The English pattern of a row.
constexpr const char* UserMessagePattern(UserMessage id) {
    return kUserMessages[static_cast<std::size_t>(id)].pattern;
}

// The English text of a row with its arguments filled in, in order.
std::string UserMessageText(UserMessage id, std::initializer_list<std::string_view> args);
std::string UserMessageText(UserMessage id, const std::vector<std::string>& args);

// A text recognised as one of the rows, with the arguments it was made from.
struct MatchedUserMessage {
    UserMessage id;
    std::vector<std::string> args;
};

// The row a text was made from, or nothing for any other text. Where an
// argument could end in more than one place, the last place is taken: a
// file name may hold ": " or "; ", the system's reasons and our own texts
// after it do not.
std::optional<MatchedUserMessage> MatchUserMessage(std::string_view text);

}  // namespace vexlo
