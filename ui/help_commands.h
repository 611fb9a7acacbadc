// The Help menu's documents and web site: the user guide and its printable
// form, found at start-up, and the project's address.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace vexlo {

// The folders the Help menu's documents are looked for in, in order: the
// executable's own folder (a build tree writes them there), the program's
// data folder relative to the executable (an installation moved, or
// packaged under another prefix), and the data folder of the configured
// prefix.
QStringList DocumentFolders(const QString& exeDir, const QString& dataDirFromBin, const QString& dataDir);
// The document `name` as a readable file in the first of the folders that
// holds one; empty when none does.
QString FindDocument(const QString& name, const QStringList& folders);

// A document the Help menu can open: a readable file. An empty path (the
// document was not found at start) or a file removed or made unreadable
// since then greys its item.
bool IsReadableDocument(const QString& path);

// The web site to show and open: text when it is an absolute http or https
// address with a host, else builtIn. The address comes from the settings
// file, so nothing but a web page is ever handed to the desktop's opener.
QUrl ChooseWebSite(const QString& text, const QString& builtIn);

}  // namespace vexlo
