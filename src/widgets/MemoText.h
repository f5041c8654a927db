// A memo's lines into its text box, changing only the lines that differ: a status page read again
// mostly keeps its lines, and laying out a whole page anew costs more than the read itself.
#pragma once

#include <QStringList>

class QPlainTextEdit;

namespace vm::widgets {

void setMemoLines(QPlainTextEdit& memo, const QStringList& lines);

}  // namespace vm::widgets
