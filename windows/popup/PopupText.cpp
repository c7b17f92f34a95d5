#include "windows/popup/PopupText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace PopupText {

void configureDocument(QTextDocument &document, const QFont &font)
{
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

double measuredHeight(const QString &text, const QFont &font, double width)
{
    QTextDocument document;
    configureDocument(document, font);
    document.setPlainText(text);
    document.setTextWidth(std::max(width, 1.0));
    return std::ceil(document.documentLayout()->documentSize().height());
}

} // namespace PopupText
