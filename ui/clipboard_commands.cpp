/*
 * Wires the window's Copy, Paste and Paste Special commands to the system clipboard. The
 * constructor installs one handler per command in the window's command table. It also creates a
 * CPasteTyper as a child of this object; the typer presses keypad buttons through the window and
 * asks the window whether it is operable. Copy reads the session's state and writes text to the
 * clipboard. Paste hands the clipboard's keys to the typer. Paste Special builds previews from one
 * read of the state and posts the chosen value back to the session.
 */
#include "ui/clipboard_commands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <optional>

#include "display/clipboard_text.h"
#include "display/paste_special.h"
#include "ui/paste_special_dlg.h"
#include "session/calc_session.h"
#include "ui/keypad.h"
#include "ui/paste_typer.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

namespace {

// The clipboard's text, or nothing when it holds no text.
std::optional<QString> ClipboardText() {
    // Only the clipboard mode is read, not the X selection; a clipboard without MIME data or
    // without text gives nothing.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

QString FromStd(std::string_view text) {
    // The view's length is passed explicitly, so the text need not end with a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CClipboardCommands::CClipboardCommands(CVexloDlg& window)
    : QObject(&window),
      m_window(window),
      m_typer(new CPasteTyper([&window](int keyIndex) { return window.Button(keyIndex); },
                              [&window] { return window.IsOperable(); }, this)) {
    CCommandTable& commands = window.Commands();
    commands.SetHandler(kCmdCopy, [this] { CopyCommand(); });
    commands.SetHandler(kCmdPaste, [this] { PasteCommand(); });
    commands.SetHandler(kCmdPasteSpecial, [this] { PasteSpecialCommand(); });
}

bool CClipboardCommands::IsPasting() const { return m_typer->IsActive(); }

bool CClipboardCommands::InterruptPaste() {
    // While the typer is itself pressing a button, the key is the Paste's own, so false lets it
    // through instead of stopping the Paste.
    if (!IsPasting() || m_typer->IsPressing()) return false;
    m_typer->Stop();
    return true;
}

void CClipboardCommands::StopPaste() { m_typer->Stop(); }

void CClipboardCommands::CopyCommand() {
    // Nothing while the calculator is off or a number is being keyed.
    const std::optional<std::string> text = m_window.Session().Read([](const CalcState& s) -> std::optional<std::string> {
        if (!s.m_on || !s.m_entryDone) return std::nullopt;
        return CopyText(s);
    });
    if (!text) return;
    const QString copied = FromStd(*text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(copied, QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setText(copied, QClipboard::Selection);
}

void CClipboardCommands::PasteCommand() {
    if (!m_window.IsOperable()) return;
    const std::optional<QString> text = ClipboardText();
    // An empty clipboard or one without text neither types nor asks.
    if (!text || text->isEmpty()) return;
    // size() counts UTF-16 units: 1001 units ask first, exactly 1000 are typed at once.
    if (text->size() > kPasteAskLength) {
        const QString question =
            QCoreApplication::translate("ClipboardCommands",
                                        "The clipboard holds %1 characters. Type them all on the keypad?\n"
                                        "Any key stops the typing.")
                .arg(QLocale().toString(text->size()));
        // IsOperable is checked again because the calculator may no longer be operable once the
        // modal question returns.
        if (!m_window.Prompts().Question(&m_window, question) || !m_window.IsOperable()) return;
    }
    // The keys come from the text's UTF-8 bytes; the typer presses them after this returns, not
    // here.
    m_typer->Type(PasteKeys(text->toUtf8().toStdString()));
}

void CClipboardCommands::PasteSpecialCommand() {
    if (!m_window.IsOperable()) return;
    const std::optional<QString> text = ClipboardText();
    if (!text) return;
    const PasteReadings readings = ReadPasteText(text->toUtf8().toStdString());

    std::array<QString, kPasteChoices> previews;
    QString modeName;
    int choice = kPasteHex;
    // Previews, mode name and default choice come from a single read of the state, so they agree
    // with each other.
    m_window.Session().Read([&](const CalcState& s) {
        const auto texts = PastePreviews(readings, s.m_complement, RegisterTextFormat::Of(s));
        for (size_t i = 0; i < texts.size(); ++i) previews[i] = FromStd(texts[i]);
        modeName = CPasteSpecial::ModeText(s.m_mode);
        choice = PasteChoiceOf(s.m_mode);
    });

    CPasteSpecial dialog(*text, previews, modeName, choice, &m_window);
    if (dialog.exec() != QDialog::Accepted) return;
    // The choice indexes the readings taken before the dialog opened, so the stored value matches
    // its preview even if the clipboard changed meanwhile.
    const uint64_t value = readings.values[static_cast<size_t>(dialog.Choice())];
    // The store is posted to the session and checks m_on again, since the calculator may have been
    // switched off while the dialog was open.
    m_window.Session().Post([value](CCalcSession& turn) {
        turn.Locked([value](CalcState& s) {
            if (s.m_on) s.StorePasted(value);
        });
    });
}

}  // namespace vexlo
