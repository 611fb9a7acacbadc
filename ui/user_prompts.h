// The questions and messages the window puts to the user: the file dialogs
// of the file commands, the warning boxes and the Yes/No questions. The window asks through this
// interface so that tests can answer in place of a person.
#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace vexlo {

struct FileDialogRequest {
    QString caption;
    QString folder;            // where the dialog starts
    QStringList filters;       // "Vexlo Program (*.vxl)", ...
    int filterIndex = 0;       // the filter offered first (0-based)
    QString defaultSuffix;     // without the dot
};

struct FileDialogAnswer {
    QString path;              // empty: cancelled
    int filterIndex = 0;       // the filter chosen
};

class IUserPrompts {
public:
    virtual ~IUserPrompts() = default;
    virtual FileDialogAnswer OpenFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // Asks before replacing an existing file.
    virtual FileDialogAnswer SaveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // A message with an OK button and a warning icon.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No buttons and a question icon; true for Yes.
    virtual bool Question(QWidget* parent, const QString& text) = 0;
    // A warning that offers a choice of buttons (their texts, with
    // mnemonics; the first is the default): the index of the one chosen,
    // the last one's when the box is closed otherwise.
    virtual int Choose(QWidget* parent, const QString& text, const QStringList& buttons) = 0;
};

// Sets a file dialog up for a request: it opens in the request's folder, or
// in the nearest folder above it that exists (the default folders are not
// created before they are needed), with no file name typed; the default
// suffix is that of the filter chosen, and follows the user's choice of
// filter ("*.txt" saves "name.txt").
void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save);

// The suffix a filter such as "Vexlo Program (*.vxl)" asks for ("vxl"),
// empty when it names none.
QString SuffixOfFilter(const QString& filter);

// The request's folder, or the nearest existing folder above it, or home.
QString ExistingFolderFor(const QString& folder);

// The real thing: Qt's file dialogs and message boxes.
class CQtPrompts final : public IUserPrompts {
public:
    FileDialogAnswer OpenFile(QWidget* parent, const FileDialogRequest& request) override;
    FileDialogAnswer SaveFile(QWidget* parent, const FileDialogRequest& request) override;
    void Warning(QWidget* parent, const QString& text) override;
    bool Question(QWidget* parent, const QString& text) override;
    int Choose(QWidget* parent, const QString& text, const QStringList& buttons) override;
};

}  // namespace vexlo
