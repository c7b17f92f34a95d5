/*
 * Works out what a history row shows and which menu entries it gets, from one record, the expanded
 * flag and a time given by the caller. It builds no widgets and keeps no state; the row view calls
 * it again whenever it needs fresh values.
 */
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

Content rowContent(const TranslationRecord &record, bool expanded, const QDateTime &now)
{
    Content content;
    // Success means that a translated text is present, even an empty one.
    content.success = record.translatedText.has_value();
    content.statusSymbol = content.success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill");
    if (record.sourceLanguageCode)
        content.sourceLanguageName = languageName(*record.sourceLanguageCode);
    content.targetLanguageName = languageName(record.targetLanguageCode);
    content.chevronSymbol = expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    content.timeText = relativeTimeText(record.timestamp, now);

    // A translation wins over an error message: a record holding both shows only the translation.
    // With neither, main stays unset.
    if (record.translatedText) {
        content.main = MainText{MainText::Kind::Translation, *record.translatedText,
                                expanded ? kNoLineLimit : kCollapsedTranslationLines, true, expanded};
    } else if (record.errorMessage) {
        content.main = MainText{MainText::Kind::Error, *record.errorMessage,
                                expanded ? kNoLineLimit : kCollapsedErrorLines, false, false};
    }
    if (!record.sourceText.isEmpty())
        content.source = record.sourceText;
    content.sourceMaxLines = expanded ? kNoLineLimit : kCollapsedSourceLines;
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
