// The language the desktop app speaks: the user's choice read from the
// environment as gettext reads it, Vexlo's own translation of that language
// and Qt's, for its standard buttons and dialogs. English is built in: a
// language without a translation falls back to it without a word.
//
// The calculator's face (legends, LCD) is never translated, and vexlo-cli
// always speaks English: scripts read what it prints.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

namespace vexlo {

// The locale variables that choose the messages' language.
struct LanguageEnvironment {
    QString language;     // LANGUAGE: preferences, colon separated ("de_AT:de")
    QString lcAll;        // LC_ALL
    QString lcMessages;   // LC_MESSAGES
    QString lang;         // LANG

    static LanguageEnvironment FromProcess();
};

// The languages to try, best first, each followed by its language without
// the territory ("de_AT", "de"). The messages locale is the first of
// LC_ALL, LC_MESSAGES and LANG that is set; when it is C or POSIX (or none
// is set) the answer is empty, English, whatever LANGUAGE says, as gettext
// has it. Otherwise LANGUAGE's list comes first, then the messages locale.
// An English entry ends the list, since English needs no file.
QStringList WantedLanguages(const LanguageEnvironment& env);

// The base name of Vexlo's translation files: "vexlo_de.qm".
inline constexpr char kTranslationFilePrefix[] = "vexlo_";

class CTranslations {
public:
    CTranslations();
    ~CTranslations();   // takes the translators out of the application again
    CTranslations(const CTranslations&) = delete;
    CTranslations& operator=(const CTranslations&) = delete;

    // Loads the first wanted language with a Vexlo translation in one of
    // folders, and Qt's own translation of that language when Qt has one,
    // and installs both in the application. Replaces what was installed
    // before. Returns the language loaded ("de"), empty for English.
    QString Install(const QStringList& wanted, const QStringList& folders);
    // Back to English.
    void Remove();
    QString Language() const { return m_language; }

private:
    std::unique_ptr<QTranslator> m_vexlo;
    std::unique_ptr<QTranslator> m_qt;
    QString m_language;
};

}  // namespace vexlo
