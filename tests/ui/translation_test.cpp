// The app in the user's language: which language the environment asks
// for, the German translation loaded together with Qt's own, the window's
// menus, keys, display and messages in German, English exactly as it was
// without a translation, mnemonics without clashes in either language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTreeView>

#include "display/paste_special.h"
#include "storage/user_messages.h"
#include "ui/about_dlg.h"
#include "ui/aux_view.h"
#include "ui/aux_views.h"
#include "ui/core_text.h"
#include "ui/edit_key_dlg.h"
#include "ui/key_layout.h"
#include "ui/key_names.h"
#include "ui/key_translation.h"
#include "ui/keyboard_map_dlg.h"
#include "ui/options_dlg.h"
#include "ui/paste_special_dlg.h"
#include "ui/spoken_words.h"
#include "ui/translations.h"
#include "ui/viewport.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// Where the build puts the compiled translations (empty: built without).
QString BuiltTranslations() { return QStringLiteral(VEXLO_TEST_TRANSLATIONS_DIR); }

// ------------------------------------------------------- the language

TEST(WantedLanguages, TheEnvironmentChoosesAsGettextDoes) {
    // Each case pairs the four environment variables (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, which
    // the trace below prints in this order) with the list of language codes the lookup must
    // return, most wanted first.
    struct Case {
        LanguageEnvironment env;
        QStringList wanted;
    };
    // Worked example: LANGUAGE "fr_CA:de" with locale de_AT gives fr_CA, then fr without its
    // territory, then de; the locale then adds de_AT but not de again, which is already listed. A
    // code is never repeated, and an "en" entry stops the list, so "de:en" under fr_FR gives only
    // de.
    const Case cases[] = {
        {{{}, {}, {}, "de_DE.UTF-8"}, {"de_DE", "de"}},
        {{"de", {}, {}, "de_DE.UTF-8"}, {"de", "de_DE"}},
        // LANGUAGE's list first, then the messages locale.
        {{"fr_CA:de", {}, {}, "de_AT.UTF-8"}, {"fr_CA", "fr", "de", "de_AT"}},
        // The first set of LC_ALL, LC_MESSAGES and LANG is the locale.
        {{{}, "de_CH.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"}, {"de_CH", "de"}},
        {{{}, {}, "de_DE.UTF-8@euro", "en_US.UTF-8"}, {"de_DE", "de"}},
        // Under C or POSIX, or with no locale at all, LANGUAGE is ignored.
        {{"de", {}, {}, "C.UTF-8"}, {}},
        {{"de", "C", {}, "de_DE.UTF-8"}, {}},
        {{"de", {}, {}, "POSIX"}, {}},
        {{"de", {}, {}, {}}, {}},
        // English is built in: it ends the search.
        {{{}, {}, {}, "en_GB.UTF-8"}, {}},
        {{"en:de", {}, {}, "de_DE.UTF-8"}, {}},
        {{"de:en", {}, {}, "fr_FR.UTF-8"}, {"de"}},
    };
    // The cases carry no name, so the trace labels each failure with the four variables joined by
    // "|".
    for (const Case& c : cases) {
        SCOPED_TRACE((c.env.language + "|" + c.env.lcAll + "|" + c.env.lcMessages + "|" + c.env.lang).toStdString());
        EXPECT_EQ(WantedLanguages(c.env), c.wanted);
    }
}

// Install takes the wanted languages and the folders to search, and returns the language it
// loaded, or an empty string if it loaded none.
TEST(Translations, GermanComesWithQtsOwnAndGoesAgain) {
    if (BuiltTranslations().isEmpty()) GTEST_SKIP() << "built without the translation tools";
    // The English source text, compared against after the translation is gone.
    const QString file = QStringLiteral("&File");
    {
        // The translation lasts only as long as this object; the block's closing brace ends it.
        CTranslations translations;
        // A language without a translation is passed over for the next one.
        EXPECT_EQ(translations.Install({"xx_YY", "xx", "de_AT", "de"}, {"/nonexistent", BuiltTranslations()}),
                  QStringLiteral("de"));
        EXPECT_EQ(QCoreApplication::translate("Menu", "&File"), QStringLiteral("&Datei"));
        // Qt's standard buttons speak the same language.
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // Qt's own translation, installed along with the app's, turns Qt's standard Cancel button
        // German.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    }
    // Gone with the object: English again.
    EXPECT_EQ(QCoreApplication::translate("Menu", "&File"), file);
    // When Install finds no file, it returns an empty string, Language() stays empty, and the
    // English text is left as it is.
    CTranslations none;
    EXPECT_EQ(none.Install({"xx"}, {BuiltTranslations()}), QString());
    EXPECT_EQ(none.Language(), QString());
    EXPECT_EQ(QCoreApplication::translate("Menu", "&File"), file);
}

// ---------------------------------------------- English stays English

TEST(EnglishTexts, TheTranslatedLayersSayWhatTheCoreSays) {
    // Without a translation the window's copies of the core's words are the
    // core's words, to the letter.
    const SpokenWords english = EnglishSpokenWords();
    // No translation is installed in this test, so each field of the window's spoken words must
    // match the core's English field exactly.
    const SpokenWords ui = TranslatedSpokenWords();
    EXPECT_EQ(ui.running, english.running);
    EXPECT_EQ(ui.off, english.off);
    EXPECT_EQ(ui.blank, english.blank);
    EXPECT_EQ(ui.negative, english.negative);
    EXPECT_EQ(ui.line, english.line);
    EXPECT_EQ(ui.lineCodes, english.lineCodes);
    EXPECT_EQ(ui.memory, english.memory);
    EXPECT_EQ(ui.complements, english.complements);
    EXPECT_EQ(ui.status, english.status);
    EXPECT_EQ(ui.noFlags, english.noFlags);
    EXPECT_EQ(ui.oneFlag, english.oneFlag);
    EXPECT_EQ(ui.flags, english.flags);
    EXPECT_EQ(ui.listComma, english.listComma);
    EXPECT_EQ(ui.listAnd, english.listAnd);
    EXPECT_EQ(ui.bases, english.bases);
    EXPECT_EQ(ui.integer, english.integer);
    EXPECT_EQ(ui.hiddenLeft, english.hiddenLeft);
    EXPECT_EQ(ui.hiddenRight, english.hiddenRight);
    EXPECT_EQ(ui.exponent, english.exponent);
    EXPECT_EQ(ui.decimalPoint, english.decimalPoint);
    EXPECT_EQ(ui.annunciators, english.annunciators);

    // The paste dialog's name for each of the five modes must match the core's ModeName letter for
    // letter.
    for (int mode : {kModeBin, kModeOct, kModeDec, kModeHex, kModeFloat})
        EXPECT_EQ(CPasteSpecial::ModeText(mode).toStdString(), std::string(ModeName(mode))) << mode;

    // Every failure text of the file layer, and two lines of them, as they are.
    for (const UserMessageForm& form : kUserMessages) {
        // The path contains "%2", which looks like an argument marker; the whole text must still
        // come back unchanged.
        const std::string text = UserMessageText(form.id, {"/home/a%2b/x.state", "Input/output error"});
        EXPECT_EQ(TranslateCoreText(text).toStdString(), text);
        // A text of two lines must also come back as it was.
        EXPECT_EQ(TranslateCoreText(text + "\nPermission denied").toStdString(), text + "\nPermission denied");
    }
}

// -------------------------------------------------------- the windows

// The window under a language: German from the built translation, or
// English without any.
class LanguageTest : public WindowTest {
protected:
    // Installs German from the build's folder and fails the test unless "de" is what got loaded.
    void UseGerman() {
        if (BuiltTranslations().isEmpty()) GTEST_SKIP() << "built without the translation tools";
        ASSERT_EQ(m_translations.Install({"de"}, {BuiltTranslations()}), QStringLiteral("de"));
    }
    // The base TearDown runs first, so the window is gone before the translation is removed, and
    // the next test starts in English.
    void TearDown() override {
        WindowTest::TearDown();
        m_translations.Remove();
    }

    // The menu bar's titles in order, with their "&" mnemonic markers kept.
    QStringList Titles() {
        QStringList titles;
        for (QAction* menu : Win().menuBar()->actions()) titles << menu->text();
        return titles;
    }
    // A menu's items in order, "-" for a separator.
    static QStringList Items(QMenu* menu) {
        QStringList items;
        for (QAction* a : menu->actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return items;
    }

    // Stays empty unless UseGerman installs into it; TearDown removes it.
    CTranslations m_translations;
};

// The key a mnemonic answers to: the letter after a single "&".
QChar Mnemonic(const QString& text) {
    // The bound i + 1 < size means a trailing "&" has no letter after it and yields no mnemonic.
    // For example, "Save && &Quit" skips the "&&" pair and returns 'q'.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        // "&&" stands for a literal ampersand, so both characters are skipped.
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Lowercased, so "&F" and "&f" count as the same key.
        return text[i + 1].toLower();
    }
    return {};
}

// Every item has a mnemonic and no two share one.
void ExpectMnemonicsApart(const QStringList& texts, const QString& where) {
    // Collects the keys within this one list only; separators, written "-", are passed over.
    QSet<QChar> seen;
    for (const QString& text : texts) {
        if (text == QLatin1String("-")) continue;
        const QChar key = Mnemonic(text);
        // A null QChar from Mnemonic means the text has no mnemonic.
        EXPECT_FALSE(key.isNull()) << where.toStdString() << ": no mnemonic in " << text.toStdString();
        EXPECT_FALSE(seen.contains(key)) << where.toStdString() << ": " << text.toStdString() << " clashes";
        seen.insert(key);
    }
}

// Checks the bar and the Edit, View, Options, Window and Help menus item by item, the Exit
// shortcut, and that mnemonics are unique within each list.
TEST_F(LanguageTest, UnderAnEnglishLocaleTheMenusAreTheEnglishCaptions) {
    Open();
    EXPECT_EQ(Titles(), (QStringList{"&File", "&Edit", "&View", "&Options", "&Window", "&Help"}));
    const QList<QAction*> menus = Win().menuBar()->actions();
    // Asserted before the menus are indexed 1 to 5 below.
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(Items(menus[1]->menu()), (QStringList{"&Copy", "&Paste", "Paste &Special..."}));
    EXPECT_EQ(Items(menus[2]->menu()), (QStringList{"View &Stack...", "View &Registers...", "View &Program...", "-",
                                                    "Zoom &In", "Zoom &Out", "&Actual Size"}));
    EXPECT_EQ(Items(menus[3]->menu()),
              (QStringList{"&General Options...", "&Keyboard Map...", "-", "Execute Programs at &Maximum Speed",
                           "&Toggle Separators", "-", "Clear &All Memory...", "Clear &Registers...",
                           "Clear &Programs...", "-", "&Factory Settings..."}));
    EXPECT_EQ(Items(menus[4]->menu()), (QStringList{"&Keep On Top", "&Hide Main Menu", "-", "&Tile Views",
                                                    "Focus on &Stack", "Focus on &Registers", "Focus on &Program"}));
    EXPECT_EQ(Items(menus[5]->menu()), (QStringList{"&Help Contents...", "Vexlo &Manual...", "Vexlo &Web Site...", "-",
                                                    "&About Vexlo..."}));
    // NativeText writes modifier names in the current language: "Ctrl+Q" here, "Strg+Q" under
    // German.
    EXPECT_EQ(Win().Commands().Action(kCmdExit)->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Ctrl+Q"));
    ExpectMnemonicsApart(Titles(), QStringLiteral("menu bar"));
    for (QAction* menu : menus) ExpectMnemonicsApart(Items(menu->menu()), menu->text());
}

TEST_F(LanguageTest, UnderGermanTheMenusAreGermanWithTheirOwnMnemonics) {
    UseGerman();
    Open();
    EXPECT_EQ(Titles(), (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Optionen", "&Fenster", "&Hilfe"}));
    const QList<QAction*> menus = Win().menuBar()->actions();
    ASSERT_EQ(menus.size(), 6);
    EXPECT_EQ(Items(menus[0]->menu()), (QStringList{"Programm &laden...", "Programm &speichern...", "-",
                                                    "Vexlo-Zustand &importieren...", "Vexlo-Zustand &exportieren...",
                                                    "-", "&Beenden"}));
    // Every command in kCommands must then have a text that differs from its English one, so a
    // single untranslated command fails.
    EXPECT_EQ(Items(menus[1]->menu()), (QStringList{"&Kopieren", "&Einfügen", "&Inhalte einfügen..."}));
    // Every command reads otherwise than in English, and Qt names the keys.
    for (const CommandInfo& info : kCommands)
        EXPECT_NE(Win().Commands().Action(info.id)->text().toStdString(), std::string(info.text)) << info.id;
    EXPECT_EQ(Win().Commands().Action(kCmdExit)->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+Q"));
    ExpectMnemonicsApart(Titles(), QStringLiteral("menu bar"));
    for (QAction* menu : menus) ExpectMnemonicsApart(Items(menu->menu()), menu->text());
}

// At each zoom level, every menu title must share the first title's top and end within the bar's
// width; a title wrapped to a second row would have a lower top.
TEST_F(LanguageTest, TheGermanMenuBarIsOneRowAtEveryZoom) {
    UseGerman();
    Open();
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        Win().Zoom().Choose(zoom);
        // Lets the bar lay itself out again after the zoom change, before its geometry is read.
        QApplication::processEvents();
        QMenuBar* bar = Win().menuBar();
        const QList<QAction*> menus = bar->actions();
        const int top = bar->actionGeometry(menus.first()).top();
        for (QAction* menu : menus) {
            const QRect where = bar->actionGeometry(menu);
            EXPECT_EQ(where.top(), top) << menu->text().toStdString();
            EXPECT_LE(where.right(), bar->width()) << menu->text().toStdString();
        }
    }
}

TEST_F(LanguageTest, UnderGermanKeysDisplayAndMessagesAreGerman) {
    UseGerman();
    Open();
    // The keys' names and tooltips.
    EXPECT_EQ(KeystrokeName(kKeyFlagVirtual | kKeyFlagCtrl | kKeyFlagShift, vkey::kHome),
              QStringLiteral("Strg+Umschalt+Pos1"));
    // The RCL key's tooltip names its keyboard key in German.
    EXPECT_TRUE(Key(kKeyRcl)->toolTip().contains(QStringLiteral("Taste Pos1"))) << Key(kKeyRcl)->toolTip().toStdString();
    // Screen readers get the divide key's name and its f and g functions in German through the
    // accessibility interface.
    QAccessibleInterface* divide = QAccessible::queryAccessibleInterface(Key(kKeyDivide));
    ASSERT_NE(divide, nullptr);
    EXPECT_EQ(divide->text(QAccessible::Name), QStringLiteral("Dividieren"));
    EXPECT_EQ(divide->text(QAccessible::Description), QStringLiteral("f: XOR, g: DBL dividieren"));
    // The display read aloud; its own texts stay as the LCD shows them.
    ClickKeys("ON DEC 1 2 3 CHS");
    // The spoken text is polled until it matches or 3000 ms pass.
    ASSERT_TRUE(WaitFor([&] { return Win().Viewport()->SpokenText() == QStringLiteral("minus 123 dezimal"); }, 3000))
        << Win().Viewport()->SpokenText().toStdString();
    // Dividing -123 by 0 puts "Error 0" on the display, and that text is spoken untranslated.
    ClickKeys("ENTER 0 /");
    ASSERT_TRUE(WaitFor([&] { return Win().Viewport()->SpokenText() == QStringLiteral("Error 0"); }, 3000))
        << Win().Viewport()->SpokenText().toStdString();
    // A failure of the file layer, both of its lines.
    const QString path = TempPath(QStringLiteral("fehlt.state"));
    // The fake prompt answers the open-file request with a path that does not exist, so the import
    // fails with exactly one warning.
    m_prompts.answers.push_back({path, 0});
    Win().Commands().Run(kCmdImportState);
    ASSERT_EQ(m_prompts.warnings.size(), 1u);
    // The warning's first line is the translated failure with the path; the second is the
    // translated "not found" line, again with the path.
    EXPECT_EQ(m_prompts.warnings[0], QStringLiteral("Import der Vexlo-Zustandsdatei fehlgeschlagen: ") + path +
                                         QStringLiteral("\n") + path + QStringLiteral(" wurde nicht gefunden."));
    // The file dialog's caption and filter are German as well.
    EXPECT_EQ(m_prompts.requests.back().caption, QStringLiteral("Vexlo-Zustand importieren"));
    EXPECT_EQ(m_prompts.requests.back().filters, QStringList{QStringLiteral("Vexlo-Zustand (*.state)")});
}

TEST_F(LanguageTest, NestedCoreTextsAreTranslatedWholeAndFileNamesKeptAsTheyAre) {
    UseGerman();
    // The inner message becomes the argument of the outer one below, so the translation must
    // handle a core text nested inside another.
    const std::string why = UserMessageText(UserMessage::kSettingsUnreadable, {"line 3: bad"});
    const std::string text = UserMessageText(UserMessage::kSettingsLeftAlone, {why});
    EXPECT_EQ(TranslateCoreText(text), QStringLiteral("Die Einstellungsdatei konnte nicht gelesen werden (line 3: bad); "
                                                      "sie konnte nicht beiseitegelegt werden und bleibt unverändert"));
    // A file name that looks like an argument stays what it is.
    EXPECT_EQ(TranslateCoreText(UserMessageText(UserMessage::kAccessError, {"/tmp/%2: x", "Input/output error"})),
              QStringLiteral("Beim Zugriff auf /tmp/%2: x ist ein Fehler aufgetreten: Input/output error."));
    // A text that is not one of the core's messages passes through unchanged.
    EXPECT_EQ(TranslateCoreText(std::string_view("not one of ours")), QStringLiteral("not one of ours"));
}

// ------------------------------------------------ the dialogs' room

// Every text of a window has the room it asks for, inside the window; a
// list's column headers the width of their titles.
void ExpectTextsFit(QWidget& window) {
    // Shown, with events processed, so that the layouts have given every child its size before
    // anything is measured.
    window.show();
    QApplication::processEvents();
    const QRect inside = window.rect();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Hidden children and children that are windows of their own are not checked.
        if (!w->isVisibleTo(&window) || w->isWindow()) continue;
        // The child's rectangle in the window's own coordinates, to compare with rect().
        const QRect where(w->mapTo(&window, QPoint(0, 0)), w->size());
        const std::string name = (w->metaObject()->className() + QStringLiteral(" ") + w->objectName()).toStdString();
        EXPECT_TRUE(inside.contains(where)) << name << " lies outside the window";
        QSize need;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            // For a word-wrapped label, only the height it needs at its actual width is checked;
            // the width needed is taken as 0.
            need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->minimumSizeHint();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            need = button->minimumSizeHint();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            need = group->minimumSizeHint();
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            // Each header section must be at least its size hint, so a column title is not cut.
            for (int i = 0; i < header->count(); ++i) {
                const QString title = header->model()->headerData(i, header->orientation()).toString();
                EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << title.toStdString() << " is cut";
            }
            // Headers skip the general width and height check below.
            continue;
        } else {
            // Widgets of any other type are not checked.
            continue;
        }
        EXPECT_GE(w->width(), need.width()) << name << " \"" << text.toStdString() << "\" is cut";
        EXPECT_GE(w->height(), need.height()) << name << " \"" << text.toStdString() << "\" is cut";
    }
    window.hide();
}

// The application's font at a scale, as a desktop's larger text sets it,
// for as long as the object lives.
class CFontScale {
public:
    // Scales the point size by percent, for example a 10 pt font at 150 becomes 15 pt; the font
    // from before is restored when the object is destroyed.
    explicit CFontScale(int percent) : m_before(QApplication::font()) {
        QFont font = m_before;
        font.setPointSizeF(m_before.pointSizeF() * percent / 100.0);
        QApplication::setFont(font);
    }
    ~CFontScale() { QApplication::setFont(m_before); }
    // Not copyable, so the old font is restored once only.
    CFontScale(const CFontScale&) = delete;
    CFontScale& operator=(const CFontScale&) = delete;

private:
    QFont m_before;
};

// Parameters: whether to use German, and the font scale in percent.
class DialogRoomTest : public LanguageTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    bool German() const { return std::get<0>(GetParam()); }
    int Scale() const { return std::get<1>(GetParam()); }
    // German is installed before any test body builds a window or dialog.
    void SetUp() override {
        LanguageTest::SetUp();
        if (German()) UseGerman();
    }
    // The dialog is in the language of the test: its title is the
    // translation's, not the English one.
    void ExpectLanguage(const QWidget& dialog, const char* english) {
        // Under German the check is only that the title is not the English one.
        if (German()) EXPECT_NE(dialog.windowTitle(), QLatin1String(english));
        else EXPECT_EQ(dialog.windowTitle(), QLatin1String(english));
    }
};

// Each dialog lives in its own block, so it is destroyed before the next one is built.
TEST_P(DialogRoomTest, EveryDialogsTextsFit) {
    CFontScale scale(Scale());
    {
        SCOPED_TRACE("About");
        CAboutDlg about(QUrl(QStringLiteral("https://example.org/vexlo")));
        ExpectLanguage(about, "About Vexlo");
        ExpectTextsFit(about);
    }
    {
        SCOPED_TRACE("Options");
        COptionsDlg options(OptionValues{}, false, nullptr);
        ExpectLanguage(options, "Options");
        ExpectTextsFit(options);
    }
    {
        SCOPED_TRACE("Paste Special");
        // Every preview, and the long source text, gives the dialog as much text to fit as
        // possible.
        std::array<QString, kPasteChoices> previews;
        previews.fill(QStringLiteral("1234567890ABCDEF"));
        CPasteSpecial paste(QStringLiteral("0x1234 and more text than fits in the box at all"), previews,
                            CPasteSpecial::ModeText(kModeFloat), kPasteFloat, nullptr);
        ExpectLanguage(paste, "Paste Special");
        ExpectTextsFit(paste);
    }
    {
        SCOPED_TRACE("Keyboard Map");
        CFakePrompts prompts;
        CKeyboardMapDlg map(FactoryKeyMap(), prompts, QDir::tempPath(), nullptr);
        ExpectLanguage(map, "Keyboard Map");
        ExpectTextsFit(map);
    }
    {
        SCOPED_TRACE("Assign Key");
        // The longest kind of key name: all four modifiers together with a virtual key.
        CEditKeyDlg edit(KeystrokeName(kKeyFlagVirtual | kKeyFlagCtrl | kKeyFlagShift | kKeyFlagAlt, vkey::kPrior),
                         nullptr);
        ExpectLanguage(edit, "Assign Key");
        ExpectTextsFit(edit);
    }
}

// Opens all three views, processing events after each one, then checks the text room in each view
// found among the top-level widgets.
TEST_P(DialogRoomTest, TheViewsTextsFit) {
    CFontScale scale(Scale());
    Open();
    for (unsigned view : {kViewStack, kViewRegisters, kViewProgram}) {
        Win().ShowView(view);
        QApplication::processEvents();
    }
    int views = 0;
    // Counts only visible top-level CAuxView windows other than the main window.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top == &Win() || !qobject_cast<CAuxView*>(top)) continue;
        SCOPED_TRACE(top->windowTitle().toStdString());
        ++views;
        ExpectTextsFit(*top);
    }
    // All three views must have been found and checked.
    EXPECT_EQ(views, 3);
}

// Four instances in all: English and German, each at 100 and 150 percent, named for example
// "German150".
INSTANTIATE_TEST_SUITE_P(LanguagesAndTextSizes, DialogRoomTest,
                         ::testing::Combine(::testing::Values(false, true), ::testing::Values(100, 150)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& info) {
                             return std::string(std::get<0>(info.param) ? "German" : "English") +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vexlo::testing
