/*
 * Qt implementations of the clock, the locale formats and the file and message dialogs. Each call
 * reads the system anew. Each dialog runs modally under parent_, a QPointer that reads as null
 * once its widget is gone, so later dialogs then open without a parent.
 */
#include "platform/qt/QtPlatform.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTimeZone>

namespace vm {

LocalDateTime QtClock::now() const {
    const QDateTime t = QDateTime::currentDateTime();
    LocalDateTime r;
    r.year = t.date().year();
    r.month = t.date().month();
    r.day = t.date().day();
    r.hour = t.time().hour();
    r.minute = t.time().minute();
    r.second = t.time().second();
    r.millisecond = t.time().msec();
    // The abbreviation comes from the system time zone, so its text varies with the machine.
    r.zone = t.timeZoneAbbreviation().toStdString();
    return r;
}

LocaleFormats QtLocale::formats() const {
    const QLocale l = QLocale::system();
    LocaleFormats f;
    f.shortDate = l.dateFormat(QLocale::ShortFormat).toStdString();
    // A short date is numbers only; where the locale's short form spells out the month or the
    // weekday (the C locale's "d MMM yyyy"), use the unambiguous numeric form.
    if (f.shortDate.find("MMM") != std::string::npos || f.shortDate.find("ddd") != std::string::npos)
        f.shortDate = "yyyy-MM-dd";
    f.longTime = l.timeFormat(QLocale::LongFormat).toStdString();
    // Converted through QString so each separator comes out as UTF-8 text.
    f.decimalSeparator = QString(l.decimalPoint()).toStdString();
    f.thousandsSeparator = QString(l.groupSeparator()).toStdString();
    return f;
}

namespace {

// "Settings files (*.ini)|*.ini|All files (*.*)|*.*" -> "Settings files (*.ini);;All files (*.*)"
QString qtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    // Keeps the even-indexed parts, the descriptions, and Qt reads each pattern from the
    // parentheses in them. For the example above, four parts give i = 0 and 2, and a lone trailing
    // part is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
    return out.join(";;");
}

}  // namespace

std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& r) {
    QFileDialog d(parent_, QString::fromStdString(r.title), QString::fromStdString(r.initialFolder), qtFilter(r.filter));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    // Only an existing file can be chosen.
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    // Cancel or an empty selection gives no path.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(d.selectedFiles().first()).toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& r) {
    QFileDialog d(parent_, QString::fromStdString(r.title), QString::fromStdString(r.initialFolder), qtFilter(r.filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(d.selectedFiles().first()).toStdString();
}

bool QtDialogs::askYesNo(const std::string& text, int x, int y) {
    QMessageBox box(QMessageBox::Question, QString(), QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    // Places the box's top-left corner at the given point.
    box.move(x, y);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::showError(const std::string& text) {
    QMessageBox::critical(parent_, QString(), QString::fromStdString(text));
}

}  // namespace vm
