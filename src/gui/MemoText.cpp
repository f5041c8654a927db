/*
 * Replaces a plain-text editor's contents with a list of lines, editing only the lines that differ
 * so that unchanged lines are left as they are. All changes go into one edit block, so they undo
 * as a single step. An empty list clears the editor, and an empty editor takes the whole list at
 * once.
 */
#include "gui/MemoText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vm::gui {

void setMemoLines(QPlainTextEdit& memo, const QStringList& lines) {
    QTextDocument& doc = *memo.document();
    if (lines.isEmpty()) {
        // The clear happens only when there is text, so an editor that is already empty gets no
        // edit at all.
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
    // Each shared line is selected from its block start to just before the block's end and
    // replaced. The length counts the block separator, hence the minus one. Identical lines are
    // skipped.
    for (int i = 0; i < std::min(have, want); ++i) {
        const QTextBlock block = doc.findBlockByNumber(i);
        if (block.text() == lines[i]) continue;
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(lines[i]);
    }
    if (have > want) {
        // Everything after the last wanted line, with the line break before it.
        const QTextBlock last = doc.findBlockByNumber(want - 1);
        cursor.setPosition(last.position() + last.length() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        cursor.movePosition(QTextCursor::End);
        for (int i = have; i < want; ++i) cursor.insertText(QLatin1Char('\n') + lines[i]);
    }
    cursor.endEditBlock();
}

}  // namespace vm::gui
