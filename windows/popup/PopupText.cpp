/*
 * Shortens, configures and measures the popup's text. measuredHeight fills a throwaway document
 * through the same two functions the widgets use, so its result agrees with what they show.
 */
#include "windows/popup/PopupText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextBoundaryFinder>
#include <QTextOption>

#include <cmath>

namespace PopupText {

QString shownText(const QString &text)
{
    if (text.size() <= kMaxShownCharacters)
        return text;
    // Only the neighbourhood of the cut is looked at, so the cost does not grow with the text.
    const QString head = text.left(kMaxShownCharacters + 32);
    // The 32 characters past the bound let the finder see a cluster that straddles the cut.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(int(kMaxShownCharacters));
    qsizetype cut = finder.isAtBoundary() ? kMaxShownCharacters : finder.toPreviousBoundary();
    // Without an earlier boundary the cut stays at 20000, so more than the ellipsis is left.
    if (cut <= 0)
        cut = kMaxShownCharacters;
    return text.left(cut) + QChar(0x2026);
}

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
    document.setPlainText(shownText(text));
    // At least 1, because QTextDocument takes a width of -1 as "do not wrap".
    document.setTextWidth(std::max(width, 1.0));
    return std::ceil(document.documentLayout()->documentSize().height());
}

} // namespace PopupText
