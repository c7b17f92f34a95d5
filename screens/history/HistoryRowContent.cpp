#include "screens/history/HistoryRowContent.h"

#include "core/settings/LanguageDisplayName.h"
#include "core/texts/SecondaryWindowTexts.h"

namespace HistoryRowContent {

QString languageName(const QString &code)
{
    // An empty display name falls back to the raw code, so a row with a stored code the locale
    // can't name still shows that code.
    const QString name = identifierDisplayName(code);
    return name.isEmpty() ? code : name;
}

QString shownText(const QString &text, int maxLines)
{
    const qsizetype limit = maxLines == kNoLineLimit ? kExpandedCharacters : maxLines * kCollapsedCharactersPerLine;
    if (text.size() <= limit)
        return text;
    qsizetype cut = limit;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

Content rowContent(const TranslationRecord &record, bool expanded, const QDateTime &now)
{
    Content content;
    content.success = record.translatedText.has_value();
    content.statusSymbol = content.success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
    if (record.sourceLanguageCode)
        content.sourceLanguageName = languageName(*record.sourceLanguageCode);
    content.targetLanguageName = languageName(record.targetLanguageCode);
    content.chevronSymbol = expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    content.timeText = relativeTimeText(record.timestamp, now);

    if (record.translatedText) {
        const int lines = expanded ? kNoLineLimit : kCollapsedTranslationLines;
        content.main = MainText{MainText::Kind::Translation, shownText(*record.translatedText, lines), lines, true,
                                expanded};
    } else if (record.errorMessage) {
        const int lines = expanded ? kNoLineLimit : kCollapsedErrorLines;
        content.main = MainText{MainText::Kind::Error, shownText(*record.errorMessage, lines), lines, false, false};
    }
    content.sourceMaxLines = expanded ? kNoLineLimit : kCollapsedSourceLines;
    if (!record.sourceText.isEmpty())
        content.source = shownText(record.sourceText, content.sourceMaxLines);
    content.divider = expanded;
    content.copyTranslationButton = expanded && record.translatedText.has_value();
    content.copyOriginalButton = expanded && !record.sourceText.isEmpty();
    return content;
}

QList<Action> menuActions(const TranslationRecord &record)
{
    QList<Action> actions;
    if (record.translatedText)
        actions.append(Action::CopyTranslation);
    actions.append(Action::CopyOriginal);
    actions.append(Action::Delete);
    return actions;
}

} // namespace HistoryRowContent
