/*
 * Keeps each window's geometry in an INI file in the application's configuration folder under
 * "<key>/geometry", and opens that file anew on each call.
 */
#include "widgets/history/WindowPlacement.h"

#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace vm::widgets {

QString placementFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/windows.ini";
}

bool restorePlacement(QWidget* window, const QString& key) {
    QSettings s(placementFile(), QSettings::IniFormat);
    const QByteArray geometry = s.value(key + "/geometry").toByteArray();
    // A restore fails both when nothing was stored and when restoreGeometry rejects the stored
    // bytes.
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

void savePlacement(const QWidget* window, const QString& key) {
    QSettings s(placementFile(), QSettings::IniFormat);
    s.setValue(key + "/geometry", window->saveGeometry());
}

}  // namespace vm::widgets
