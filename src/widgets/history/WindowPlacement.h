// Size and position of the program's own extra windows, kept in the user's configuration folder (never in the
// settings file the window reads and writes).
#pragma once

#include <QString>

class QWidget;

namespace vm::widgets {

QString placementFile();  // <AppConfigLocation>/windows.ini
// Restores what was saved under `key`; false when nothing was (the caller picks a size then).
bool restorePlacement(QWidget* window, const QString& key);
void savePlacement(const QWidget* window, const QString& key);

}  // namespace vm::widgets
