// The shell's "open" on this platform: web pages and documents go to the desktop's opener,
// programs are started detached; a result above 32 means success.
#include "platform/qt/QtPlatform.h"
#include "platform/qt/ShellLookup.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifndef VELMAREN_INSTALLED_DATA_DIR
#define VELMAREN_INSTALLED_DATA_DIR ""
#endif

namespace vm {

namespace {

constexpr int kOpened = 42;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

QStringList splitParameters(const std::string& parameters) {
    return parameters.empty() ? QStringList{} : QProcess::splitCommand(QString::fromStdString(parameters));
}

int startProgram(const QString& program, const QStringList& args, const QString& workingFolder) {
    // A working folder that does not exist here would make the start fail; run in ours instead.
    const QString folder = QFileInfo(workingFolder).isDir() ? workingFolder : QString();
    return QProcess::startDetached(program, args, folder) ? kOpened : kFileNotFound;
}

// The desktop's own opener when there is one: it works the same under every platform plugin,
// including the offscreen one the test tools use, which has no desktop services of its own.
int openDocument(const QString& path) {
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (!opener.isEmpty()) return QProcess::startDetached(opener, {path}) ? kOpened : kNoAssociation;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? kOpened : kNoAssociation;
}

}  // namespace

QStringList dataFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList folders;
    if (!programFolder.isEmpty()) {
        folders << programFolder;
        folders << QDir::cleanPath(programFolder + "/../share/velmaren");
    }
    const QString configured = QStringLiteral(VELMAREN_INSTALLED_DATA_DIR);
    if (!configured.isEmpty() && !folders.contains(QDir::cleanPath(configured))) folders << QDir::cleanPath(configured);
    return folders;
}

QString findInDataFolders(const QString& missing, const QStringList& folders) {
    const QFileInfo info(missing);
    const QString relative = info.dir().dirName() + "/" + info.fileName();
    for (const QString& folder : folders) {
        const QFileInfo candidate(folder + "/" + relative);
        if (candidate.isFile()) return candidate.absoluteFilePath();
    }
    return {};
}

bool isWindowsPath(const QString& path) {
    return path.size() > 2 && path[0].isLetter() && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

QString counterpartOnPath(const QString& windowsPath) {
    QString name = windowsPath.section('\\', -1).section('/', -1);
    if (name.endsWith(".exe", Qt::CaseInsensitive)) name.chop(4);
    if (name.isEmpty()) return {};
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(name.toLower());
    return found;
}

int QtShell::open(const std::string& operation, const std::string& target, const std::string& parameters,
                  const std::string& workingFolder, ShowMode) {
    if (operation != "open") return kFileNotFound;
    const QString t = QString::fromStdString(target);
    if (t.startsWith("http://") || t.startsWith("https://")) return QDesktopServices::openUrl(QUrl(t)) ? kOpened : kFileNotFound;

    QFileInfo info(t);
    if (!info.exists()) {
        if (isWindowsPath(t)) {
            const QString program = counterpartOnPath(t);
            if (program.isEmpty()) return kFileNotFound;
            return startProgram(program, splitParameters(parameters), QString::fromStdString(workingFolder));
        }
        const QString installed = findInDataFolders(t, dataFolders());
        if (installed.isEmpty()) return kFileNotFound;
        info.setFile(installed);
    }
    if (info.isExecutable() && !info.isDir())
        return startProgram(info.absoluteFilePath(), splitParameters(parameters), QString::fromStdString(workingFolder));
    return openDocument(info.absoluteFilePath());
}

}  // namespace vm
