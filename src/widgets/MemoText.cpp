#include "widgets/MemoText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vm::widgets {

void setMemoLines(QPlainTextEdit& memo, const QStringList& lines) {
    QTextDocument& doc = *memo.document();
    if (lines.isEmpty()) {
        if (!doc.isEmpty()) memo.clear();
        return;
    }
    if (doc.isEmpty()) {
        memo.setPlainText(lines.join('\n'));
        return;
    }
    const int have = doc.blockCount();
    const int want = static_cast<int>(lines.size());
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (int i = 0; i < std::min(have, want); ++i) {
        const QTextBlock block = doc.findBlockByNumber(i);
        if (block.text() == lines[i]) continue;
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(lines[i]);
    }
    // Positions only: moving the cursor by lines or to the end would lay the block out first.
    const int end = doc.characterCount() - 1;
    if (have > want) {
        // Everything after the last wanted line, with the line break before it.
        const QTextBlock last = doc.findBlockByNumber(want - 1);
        cursor.setPosition(last.position() + last.length() - 1);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (want > have) {
        cursor.setPosition(end);
        cursor.insertText(QLatin1Char('\n') + lines.mid(have).join(QLatin1Char('\n')));
    }
    cursor.endEditBlock();
}

}  // namespace vm::widgets
