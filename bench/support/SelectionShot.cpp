#include "SelectionShot.h"

#include "WidgetPhotograph.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace bench {

namespace {

// Shows `editor` active and focused (a selection is drawn in the highlight colour only then), with a steady cursor
// so that the photograph settles.
QImage photographFocused(ScreenShot &shot, QWidget &editor)
{
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    shot.hide();
    editor.move(0, 0);
    editor.show();
    editor.raise();
    editor.activateWindow();
    editor.setFocus();
    ScreenShot::pause(150);
    const QImage image = photographShown(shot, editor, editor.frameGeometry());
    QApplication::setCursorFlashTime(flashTime);
    return image;
}

// A QTextEdit of `lines` with `length` characters selected from `word`'s start in `line` (the word's length when
// -1; a selection may run on into the next lines).
PhotographedText textEditWith(ScreenShot &shot, const QStringList &lines, int line, const QString &word,
                              const QFont &font, bool dark, int length = -1)
{
    QTextEdit edit;
    if (dark)
        edit.setPalette(darkPalette());
    edit.setFont(font);
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.setPlainText(lines.join(QLatin1Char('\n')));
    int start = 0;
    for (int i = 0; i < line; ++i)
        start += int(lines[i].size()) + 1;
    start += int(lines[line].indexOf(word));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + (length < 0 ? int(word.size()) : length), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString &l : lines)
        width = std::max(width, metrics.horizontalAdvance(l));
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.resize(width + 40, metrics.lineSpacing() * int(lines.size()) + 24);
    PhotographedText result;
    result.lines = lines;
    result.image = photographFocused(shot, edit);
    return result;
}

// A QLineEdit of `text`, `room` pixels wider than it, with `word` selected (all of it when `word` is empty).
PhotographedText lineEditWith(ScreenShot &shot, const QString &text, const QString &word, const QFont &font, bool dark,
                              int room)
{
    QLineEdit edit;
    if (dark)
        edit.setPalette(darkPalette());
    edit.setFont(font);
    edit.setText(text);
    edit.setMinimumWidth(edit.fontMetrics().horizontalAdvance(text) + room);
    if (word.isEmpty())
        edit.selectAll();
    else
        edit.setSelection(int(text.indexOf(word)), int(word.size()));
    edit.adjustSize();
    PhotographedText result;
    result.lines << text;
    result.image = photographFocused(shot, edit);
    return result;
}

} // namespace

PhotographedText SelectionShot::lineEdit(ScreenShot &shot, bool dark)
{
    const QString text = dark ? QStringLiteral("Meet the design team in room 4B after lunch")
                              : QStringLiteral("Send the invoice to the billing address today");
    const QString word = dark ? QStringLiteral("design") : QStringLiteral("billing");
    return lineEditWith(shot, text, word, pixelFont(QStringLiteral("DejaVu Sans"), 14), dark, 30);
}

PhotographedText SelectionShot::lineEditAllSelected(ScreenShot &shot, bool dark)
{
    return lineEditWith(shot, QStringLiteral("https://www.example.org/help/getting-started?lang=en#install"), QString(),
                        pixelFont(QStringLiteral("Noto Sans"), 13), dark, 40);
}

PhotographedText SelectionShot::textEdit(ScreenShot &shot, bool dark)
{
    const QStringList lines{QStringLiteral("The meeting moved to Thursday at ten."),
                            QStringLiteral("Please bring the quarterly figures and"),
                            QStringLiteral("the draft of the new pricing page.")};
    return textEditWith(shot, lines, 1, QStringLiteral("quarterly"),
                        pixelFont(dark ? QStringLiteral("Noto Sans") : QStringLiteral("DejaVu Serif"), 15), dark);
}

PhotographedText SelectionShot::textEditAcrossLines(ScreenShot &shot)
{
    const QStringList lines{QStringLiteral("Your order has shipped and should arrive"),
                            QStringLiteral("on Friday. Track it with the number below"),
                            QStringLiteral("or reply to this message with questions.")};
    // From "should" to the end of "Friday.", over the line break.
    const int length = int(lines[0].size() - lines[0].indexOf(QStringLiteral("should"))) + 1 +
                       int(QStringLiteral("on Friday.").size());
    return textEditWith(shot, lines, 0, QStringLiteral("should"), pixelFont(QStringLiteral("Noto Sans"), 14), false,
                        length);
}

PhotographedText SelectionShot::koreanLineEdit(ScreenShot &shot)
{
    return lineEditWith(shot, QStringLiteral("오늘 오후에 청구서를 담당자에게 보내 주세요"), QStringLiteral("청구서를"),
                        pixelFont(QStringLiteral("NanumBarunGothic"), 14), false, 30);
}

PhotographedText SelectionShot::koreanTextEdit(ScreenShot &shot)
{
    const QStringList lines{QStringLiteral("회의는 목요일 열 시로 옮겨졌습니다."),
                            QStringLiteral("분기 실적 자료를 가져와 주세요.")};
    return textEditWith(shot, lines, 0, QStringLiteral("목요일"), pixelFont(QStringLiteral("NanumGothic"), 15), false);
}

} // namespace bench
