#pragma once

#include <QFont>
#include <QString>

class QTextDocument;

// The one layout of the popup's outside text, shared by the widgets that show it and the measurement that
// sizes the popup: plain text, no document margin, wrapped at word boundaries or anywhere in a long word.
namespace PopupText {

// The most characters of one text the popup lays out: far more than it can show at a readable size, and few
// enough that a huge answer cannot freeze it. Copying always takes the whole text.
constexpr qsizetype kMaxShownCharacters = 20000;

// `text` as the popup shows it: whole up to the bound, else its beginning, cut between two user-perceived
// characters, and an ellipsis.
QString shownText(const QString &text);

void configureDocument(QTextDocument &document, const QFont &font);
// The height of shownText(`text`) laid out at `width`, rounded up to a whole pixel.
double measuredHeight(const QString &text, const QFont &font, double width);

} // namespace PopupText
