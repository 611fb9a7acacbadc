// The clipboard commands: Copy, Paste and Paste Special....
//
// The clipboard carries plain text (text/plain). Copy also sets the X
// selection, so a middle click elsewhere pastes the number. Clipboard text
// of any size or content is read as bytes: only the characters the rules
// know do anything, and a long text is typed in slices (CPasteTyper) so the
// window keeps answering.
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

#include <optional>

#include "display/clipboard_text.h"
#include "display/paste_special.h"
#include "ui/paste_special_dlg.h"
#include "ui/paste_typer.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

namespace {

// The clipboard's text, or nothing when it holds no text.
std::optional<QString> ClipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

QString FromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void CVexloDlg::InstallClipboardCommands() {
    m_pasteTyper = new CPasteTyper([this](int keyIndex) { return Button(keyIndex); },
                                   [this] { return IsOperable(); }, this);
    SetCommandHandler(kCmdCopy, [this] { CopyCommand(); });
    SetCommandHandler(kCmdPaste, [this] { PasteCommand(); });
    SetCommandHandler(kCmdPasteSpecial, [this] { PasteSpecialCommand(); });
    connect(this, &CVexloDlg::copyRequested, this, [this] { RunCommand(kCmdCopy); });
    connect(this, &CVexloDlg::pasteRequested, this, [this] { RunCommand(kCmdPaste); });
}

bool CVexloDlg::IsPasting() const { return m_pasteTyper && m_pasteTyper->IsActive(); }

void CVexloDlg::CopyCommand() {
    std::string text;
    {
        std::lock_guard lock(m_state.m_lock);
        // Nothing while the calculator is off or a number is being keyed.
        if (!m_state.m_on || !m_state.m_entryDone) return;
        text = CopyText(m_state);
    }
    const QString copied = FromStd(text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(copied, QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->setText(copied, QClipboard::Selection);
}

void CVexloDlg::PasteCommand() {
    if (!IsOperable()) return;
    const std::optional<QString> text = ClipboardText();
    if (!text || text->isEmpty()) return;
    if (text->size() > kPasteAskLength) {
        const QString question =
            QCoreApplication::translate("ClipboardCommands",
                                        "The clipboard holds %1 characters. Type them all on the keypad?\n"
                                        "Any key stops the typing.")
                .arg(QLocale().toString(text->size()));
        if (!Prompts().Question(this, question) || !IsOperable()) return;
    }
    m_pasteTyper->Type(PasteKeys(text->toUtf8().toStdString()));
}

void CVexloDlg::PasteSpecialCommand() {
    if (!IsOperable()) return;
    const std::optional<QString> text = ClipboardText();
    if (!text) return;
    const PasteReadings readings = ReadPasteText(text->toUtf8().toStdString());

    std::array<QString, kPasteChoices> previews;
    QString modeName;
    int choice = kPasteHex;
    {
        std::lock_guard lock(m_state.m_lock);
        const auto texts = PastePreviews(readings, m_state.m_complement, RegisterTextFormat::Of(m_state));
        for (size_t i = 0; i < texts.size(); ++i) previews[i] = FromStd(texts[i]);
        modeName = CPasteSpecial::ModeText(m_state.m_mode);
        choice = PasteChoiceOf(m_state.m_mode);
    }

    CPasteSpecial dialog(*text, previews, modeName, choice, this);
    if (dialog.exec() != QDialog::Accepted) return;
    std::lock_guard lock(m_state.m_lock);
    if (!m_state.m_on) return;
    StorePasted(m_state, readings.values[static_cast<size_t>(dialog.Choice())]);
}

}  // namespace vexlo
