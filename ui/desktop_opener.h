// Opening a document or an address with the desktop's usual program, and
// saying so when that failed.
//
// QDesktopServices answers only whether it could hand the address on. On X11
// and Wayland desktops that means starting xdg-open, which may then find no
// program for it (no browser, or one that refuses to start) and fail with
// nothing shown. So where xdg-open is the desktop's opener it is run here
// and its exit status awaited: a failure within kOpenerWatchMs counts as
// well. Elsewhere (another platform, a sandbox whose portal opens
// documents, the stand-in handlers of the tests) QDesktopServices opens it
// and its answer counts.
//
// GUI thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QMessageBox;
class QObject;
class QWidget;

namespace vexlo {

// How long an opener's failure still counts: a browser it started may end
// with an error much later, which says nothing about the opening.
constexpr int kOpenerWatchMs = 10000;

// Hands url to the desktop; failed runs on the GUI thread, while context
// lives, when it could not be opened.
void OpenWithDesktop(const QUrl& url, QObject* context, std::function<void()> failed);

// Runs an opener program: failed runs (queued, while context lives) when
// it cannot start or ends with an error within kOpenerWatchMs. The program
// is left running when it outlives its caller (a browser in the
// foreground).
void RunOpener(const QString& program, const QStringList& arguments, QObject* context, std::function<void()> failed);

// The message for a document that could not be opened: its name, where it
// is on disk, and a "Copy Path" button that puts the path on the
// clipboard. For a web address: the address and "Copy Address". Made, not
// shown.
QMessageBox* MakeOpenFailureBox(const QUrl& url, QWidget* parent);
// The same, shown modally.
void ShowOpenFailure(const QUrl& url, QWidget* parent);

}  // namespace vexlo
