/*
 * Picks the interface language from the locale variables and installs the matching translators.
 * WantedLanguages turns LANGUAGE and the messages locale into an ordered list of locale names,
 * each followed by its bare language. Install walks that list against the folders and keeps the
 * first Vexlo file that loads, together with Qt's translation of that language when one is found.
 * CTranslations owns both translators, and Remove takes them out of the application before freeing
 * them; Install and the destructor both call it.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace vexlo {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE": the codeset and the modifier say nothing
// about the language.
QString LocaleName(const QString& value) {
    QString name = value.trimmed();
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    if (at >= 0) name.truncate(at);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

bool IsCLocale(const QString& value) {
    const QString name = LocaleName(value);
    // An empty name counts as C, so a process with none of the variables set gets English.
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
}

bool IsEnglish(const QString& name) {
    return name == QLatin1String("en") || name.startsWith(QLatin1String("en_"));
}

}  // namespace

LanguageEnvironment LanguageEnvironment::FromProcess() {
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG")};
}

QStringList WantedLanguages(const LanguageEnvironment& env) {
    QString messages;
    // The first non-empty value wins, in the order LC_ALL, LC_MESSAGES, LANG.
    for (const QString* value : {&env.lcAll, &env.lcMessages, &env.lang}) {
        if (!value->isEmpty()) {
            messages = *value;
            break;
        }
    }
    if (IsCLocale(messages)) return {};

    // LANGUAGE "de_AT:fr" with LANG "it_IT.UTF-8" gives candidates de_AT, fr, it_IT.UTF-8, and so
    // the list de_AT, de, fr, it_IT, it.
    QStringList candidates = env.language.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    candidates << messages;
    QStringList wanted;
    for (const QString& candidate : candidates) {
        const QString name = LocaleName(candidate);
        if (name.isEmpty() || IsCLocale(name)) continue;
        // This is a break, not a continue: once English is preferred, no later language is wanted.
        if (IsEnglish(name)) break;
        if (!wanted.contains(name)) wanted << name;
        const QString language = name.section(QLatin1Char('_'), 0, 0);
        if (!wanted.contains(language)) wanted << language;
    }
    return wanted;
}

CTranslations::CTranslations() = default;

CTranslations::~CTranslations() { Remove(); }

QString CTranslations::Install(const QStringList& wanted, const QStringList& folders) {
    Remove();
    for (const QString& language : wanted) {
        for (const QString& folder : folders) {
            const QString file = QDir(folder).filePath(QLatin1String(kTranslationFilePrefix) + language +
                                                       QLatin1String(".qm"));
            // A missing file, or one that fails to load, moves on to the next folder and then the
            // next language.
            if (!QFileInfo(file).isFile()) continue;
            auto vexlo = std::make_unique<QTranslator>();
            if (!vexlo->load(file)) continue;
            // Qt's own strings (OK, Cancel, Yes, No, the file dialog) in
            // the same language; its search drops the territory when it
            // has to ("qtbase_de_AT" finds "qtbase_de").
            auto qt = std::make_unique<QTranslator>();
            // Qt is installed before Vexlo's translator, and Qt searches the latest-installed
            // translator first, so Vexlo's strings take precedence.
            if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(qt.get());
            else
                qt.reset();
            QCoreApplication::installTranslator(vexlo.get());
            // The translators move into the members only on success; otherwise the unique_ptrs
            // free them at the end of the loop pass.
            m_vexlo = std::move(vexlo);
            m_qt = std::move(qt);
            m_language = language;
            return m_language;
        }
    }
    return {};
}

void CTranslations::Remove() {
    if (m_vexlo) QCoreApplication::removeTranslator(m_vexlo.get());
    if (m_qt) QCoreApplication::removeTranslator(m_qt.get());
    m_vexlo.reset();
    m_qt.reset();
    m_language.clear();
}

}  // namespace vexlo
