// CPasteSpecial: the "Paste Special" dialog. It shows the clipboard text,
// its reading in each of five bases beside a radio button, and the
// calculator's number mode; the caller stores the chosen reading after OK.
#pragma once

#include <QDialog>

#include <array>

#include "display/paste_special.h"

class QButtonGroup;

namespace vexlo {

class CPasteSpecial : public QDialog {
    Q_OBJECT
public:
    // previews: the texts beside Hex, Decimal, Octal, Binary and Float;
    // choice: the button preselected (PasteChoice).
    CPasteSpecial(const QString& clipText, const std::array<QString, kPasteChoices>& previews,
                  const QString& modeName, int choice, QWidget* parent);

    // The reading chosen (PasteChoice).
    int Choice() const;

    // How much of the clipboard text the dialog shows: a text of any size
    // shows its start, on one line, with control characters as blanks.
    static constexpr int kShownTextLength = 256;
    static QString ShownText(const QString& clipText);

    // The name of a number mode as the dialog shows it ("Hex"), in the
    // user's language; empty for a mode that has none.
    static QString ModeText(int mode);

private:
    QButtonGroup* m_choices;
};

}  // namespace vexlo
