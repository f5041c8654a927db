// Where the shell looks on this platform for what the program names by its installed layout:
// documents missing from the working folder are taken from the installed data folders, and
// programs given by a Windows path that cannot exist here are found on PATH by their name.
#pragma once

#include <QString>
#include <QStringList>

namespace vm {

// The program's data folders, most specific first: beside the executable (a build tree),
// <prefix>/share/velmaren relative to the executable, and the folder it was configured for.
QStringList dataFolders();

// `missing` is a document path that does not exist, e.g. <working folder>/Help/S2Help_a.pdf.
// Returns the same folder name and file name under the first data folder that has it, or "".
QString findInDataFolders(const QString& missing, const QStringList& folders);

// True for a drive-letter path such as "C:\Program Files\Wireshark\wireshark.exe".
bool isWindowsPath(const QString& path);

// The program named by a Windows path, found on PATH: its file name without ".exe", as written
// and in lower case ("wireshark", "vlc", "NETSTRM5" or "netstrm5"). Returns "" when not found.
QString counterpartOnPath(const QString& windowsPath);

}  // namespace vm
