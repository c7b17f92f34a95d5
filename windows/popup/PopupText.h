#pragma once

#include <QFont>
#include <QString>

class QTextDocument;

// The one layout of the popup's outside text, shared by the widgets that show it and the measurement that
// sizes the popup: plain text, no document margin, wrapped at word boundaries or anywhere in a long word.
namespace PopupText {

void configureDocument(QTextDocument &document, const QFont &font);
// The height of `text` laid out at `width`, rounded up to a whole pixel.
double measuredHeight(const QString &text, const QFont &font, double width);

} // namespace PopupText
