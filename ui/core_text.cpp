#include "ui/core_text.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstddef>

#include "storage/user_messages.h"

namespace vexlo {

namespace {

// The rows of the file layer's table as the translators see them: Qt's
// numbered arguments in place of "%s" and "%d", the text otherwise the same
// (checked below), so English stays exactly what the layer wrote.
constexpr std::array<const char*, kUserMessages.size()> kTranslatable = {{
    QT_TRANSLATE_NOOP("CoreMessage", "%1 was not found."),
    QT_TRANSLATE_NOOP("CoreMessage", "Access to %1 was denied."),
    QT_TRANSLATE_NOOP("CoreMessage", "A sharing violation occurred while accessing %1."),
    QT_TRANSLATE_NOOP("CoreMessage", "The disk is full while accessing %1."),
    //: %1 is a file, %2 the system's reason
    QT_TRANSLATE_NOOP("CoreMessage", "An error occurred while accessing %1: %2."),
    QT_TRANSLATE_NOOP("CoreMessage", "%1 is not a file."),
    QT_TRANSLATE_NOOP("CoreMessage", "%1 is too large."),
    QT_TRANSLATE_NOOP("CoreMessage", "No file name was given."),
    QT_TRANSLATE_NOOP("CoreMessage", "Import Vexlo State File Failed: %1"),
    QT_TRANSLATE_NOOP("CoreMessage", "Export Vexlo State File Failed: %1"),
    QT_TRANSLATE_NOOP("CoreMessage", "Not an Vexlo program file: %1"),
    QT_TRANSLATE_NOOP("CoreMessage", "Invalid Program Code encountered. Line: %1"),
    QT_TRANSLATE_NOOP("CoreMessage", "Incomplete command - missing operator. Line: %1"),
    //: %1 says where in the file and what is wrong (left in English)
    QT_TRANSLATE_NOOP("CoreMessage", "the settings file could not be read (%1)"),
    QT_TRANSLATE_NOOP("CoreMessage", "the settings file is too large"),
    //: %1 is what is wrong with the settings file, %2 where it was moved
    QT_TRANSLATE_NOOP("CoreMessage", "%1; it was kept as %2"),
    //: %1 is what is wrong with the settings file
    QT_TRANSLATE_NOOP("CoreMessage", "%1; it could not be moved aside and is left unchanged"),
    QT_TRANSLATE_NOOP("CoreMessage",
                      "The settings were not saved to %1: they would be larger than the 4 MiB that can be read back."),
}};

// The same text once "%s"/"%d" become "%1", "%2", ... in order.
constexpr bool SameForm(const char* english, const char* translatable) {
    char next = '1';
    while (*english != '\0') {
        if (english[0] == '%' && (english[1] == 's' || english[1] == 'd')) {
            if (translatable[0] != '%' || translatable[1] != next) return false;
            english += 2;
            translatable += 2;
            ++next;
            continue;
        }
        if (*english++ != *translatable++) return false;
    }
    return *translatable == '\0';
}

constexpr bool AllRowsAlike() {
    for (std::size_t i = 0; i < kUserMessages.size(); ++i)
        if (!SameForm(kUserMessages[i].pattern, kTranslatable[i])) return false;
    return true;
}

constexpr bool AtMostTwoArguments() {
    for (const char* text : kTranslatable)
        for (; *text != '\0'; ++text)
            if (text[0] == '%' && text[1] >= '3' && text[1] <= '9') return false;
    return true;
}

static_assert(AllRowsAlike(), "each translatable row is the file layer's row with numbered arguments");
static_assert(AtMostTwoArguments(), "TranslateLine fills in two arguments at most");

QString FromStd(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString TranslateLine(std::string_view line) {
    const auto matched = MatchUserMessage(line);
    if (!matched) return FromStd(line);
    const std::size_t row = static_cast<std::size_t>(matched->id);
    const QString text = QCoreApplication::translate("CoreMessage", kTranslatable[row]);
    QStringList args;
    for (std::size_t i = 0; i < matched->args.size(); ++i)
        args << (i == 0 && kUserMessages[row].nested ? TranslateLine(matched->args[i]) : FromStd(matched->args[i]));
    // All arguments at once: a file name may hold "%2" itself.
    switch (args.size()) {
        case 0: return text;
        case 1: return text.arg(args[0]);
        default: return text.arg(args[0], args[1]);
    }
}

}  // namespace

QString TranslateCoreText(std::string_view text) {
    QStringList lines;
    while (true) {
        const std::size_t end = text.find('\n');
        lines << TranslateLine(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines.join(QLatin1Char('\n'));
}

QString TranslateCoreText(const StorageResult& result) { return TranslateCoreText(result.UserText()); }

}  // namespace vexlo
