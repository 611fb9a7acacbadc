// The failure texts as data: every text the file layer makes is found again
// by its form, with the arguments it was made from, so the desktop app can
// say it in another language.
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/atomic_file.h"
#include "storage/program_file.h"
#include "storage/state_file.h"
#include "storage/temp_folder.h"
#include "storage/user_messages.h"

namespace vexlo::testing {
namespace {

namespace fs = std::filesystem;

// One expected match: a produced text, the form MatchUserMessage must find for it, and the
// arguments it must recover, in order.
struct MessageCase {
    std::string text;
    UserMessage id;
    std::vector<std::string> args;
};

TEST(UserMessages, TextsAreFoundAgainWithTheirArguments) {
    // Texts from each producer (FileErrorText, UserMessageText, FormatText); each errno value
    // picks its own form, and the last case nests one message inside another, whose match must
    // return the inner text whole as its first argument.
    const std::vector<MessageCase> cases = {
        {FileErrorText("/home/ann/a.vxl", ENOENT), UserMessage::kNotFound, {"/home/ann/a.vxl"}},
        {FileErrorText("/home/ann/a.vxl", EACCES), UserMessage::kAccessDenied, {"/home/ann/a.vxl"}},
        {FileErrorText("/x", EBUSY), UserMessage::kSharingViolation, {"/x"}},
        {FileErrorText("/x", ENOSPC), UserMessage::kDiskFull, {"/x"}},
        // A file name with ": " in it: the system's reason is what follows
        // the last one.
        {FileErrorText("/tmp/notes: old.state", EIO), UserMessage::kAccessError,
         {"/tmp/notes: old.state", std::error_code(EIO, std::generic_category()).message()}},
        {UserMessageText(UserMessage::kNoFileName, {}), UserMessage::kNoFileName, {}},
        {FormatText(kImportStateFailed, "/s/a.state"), UserMessage::kImportStateFailed, {"/s/a.state"}},
        {FormatText(kInvalidProgramCode, 12), UserMessage::kInvalidProgramCode, {"12"}},
        {UserMessageText(UserMessage::kSettingsKeptAs,
                         {UserMessageText(UserMessage::kSettingsUnreadable, {"line 3: bad; worse"}), "/c/s.ini.bad"}),
         UserMessage::kSettingsKeptAs,
         {"the settings file could not be read (line 3: bad; worse)", "/c/s.ini.bad"}},
    };
    for (const MessageCase& c : cases) {
        // Names the text in any failure reported inside this loop iteration.
        SCOPED_TRACE(c.text);
        const auto matched = MatchUserMessage(c.text);
        // ASSERT rather than EXPECT, because matched is dereferenced on the next lines.
        ASSERT_TRUE(matched.has_value());
        EXPECT_EQ(matched->id, c.id);
        EXPECT_EQ(matched->args, c.args);
    }
}

// Each row of kUserMessages is filled with the same two arguments (one with a space, one with a
// slash), and its text must match back to that row and rebuild unchanged.
TEST(UserMessages, EveryRowRoundTripsThroughItsOwnText) {
    for (const UserMessageForm& form : kUserMessages) {
        SCOPED_TRACE(form.pattern);
        const std::string text = UserMessageText(form.id, {"/a b/c.d", "Input/output error"});
        const auto matched = MatchUserMessage(text);
        ASSERT_TRUE(matched.has_value());
        EXPECT_EQ(matched->id, form.id);
        // Formatting the recovered id and arguments must give the very same text, so no argument
        // is lost or altered by the match.
        EXPECT_EQ(UserMessageText(matched->id, matched->args), text);
    }
}

TEST(UserMessages, OtherTextsAreNotTakenForOne) {
    // Near misses: an empty text, a bare system reason, a lone fragment and wording that differs
    // only in case, punctuation or surrounding words must all match nothing.
    for (const char* text : {"", "Permission denied", "was not found.", "Import Vexlo State File Failed",
                             "the settings file is too large!", "Invalid Program Code encountered."}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(MatchUserMessage(text).has_value());
    }
}

TEST(UserMessages, TheFileLayerSpeaksThroughTheTable) {
    // What a failed read says comes from the table, unchanged in English.
    CTempFolder folder;
    const FileReadResult missing = ReadFileLimited(folder / "none.state", 100);
    // The table's English text for a missing file is the path followed by " was not found.".
    EXPECT_EQ(missing.error, (folder / "none.state").string() + " was not found.");
    ASSERT_TRUE(MatchUserMessage(missing.error).has_value());
    EXPECT_EQ(MatchUserMessage(missing.error)->id, UserMessage::kNotFound);

    fs::create_directory(folder / "sub");
    // Reading a directory gives the table's "is not a file." text for that path.
    const FileReadResult notFile = ReadFileLimited(folder / "sub", 100);
    EXPECT_EQ(notFile.error, (folder / "sub").string() + " is not a file.");
    EXPECT_EQ(MatchUserMessage(notFile.error)->id, UserMessage::kNotAFile);
}

}  // namespace
}  // namespace vexlo::testing
