/*
 * Turns a history record into a short one-line title and an icon name, and escapes text for menus.
 */
#include "shell/menu/MenuBarTexts.h"

#include "core/history/TranslationHistoryManager.h"
#include "windows/popup/PopupGeometry.h"

namespace MenuBarTexts {

QString recentRecordTitle(const TranslationRecord &record)
{
    // Presence decides, not content: an empty translation still wins over an error message.
    QString title = record.translatedText.value_or(record.errorMessage.value_or(QString()));
    // A title of exactly 40 stays whole; one of 41 becomes 40 and the ellipsis.
    if (PopupGeometry::graphemeCount(title) > kTitleLength)
        title = TranslationHistoryManager::leadingCharacters(title, kTitleLength) + QChar(0x2026);
    // Replaced one for one, so "\r\n" gives two spaces.
    for (QChar &c : title) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return title;
}

QString recentRecordIcon(const TranslationRecord &record)
{
    return record.translatedText ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
}

QString menuText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

} // namespace MenuBarTexts
