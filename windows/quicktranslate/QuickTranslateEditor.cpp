#include "windows/quicktranslate/QuickTranslateEditor.h"

#include "windows/quicktranslate/QuickTranslateLimits.h"

#include <QMimeData>
#include <QTextCursor>

QuickTranslateEditor::QuickTranslateEditor(QWidget *parent) : QPlainTextEdit(parent) {}

void QuickTranslateEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const qsizetype inserted = QuickTranslateLimits::characterCount(source->text());
    // What the editor would hold: its text without the selection the insertion replaces, and the new text.
    const QTextCursor cursor = textCursor();
    const qsizetype kept = QuickTranslateLimits::characterCount(document()->toPlainText())
        - QuickTranslateLimits::characterCount(cursor.selectedText());
    if (kept + inserted > QuickTranslateLimits::kMaxRequestCharacters) {
        Q_EMIT insertRefused(inserted);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
