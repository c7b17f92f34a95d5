/*
 * Each recorded attempt, successful or failed, takes one path: it is inserted into the context,
 * saved, the store is cut back to the limit, and the working list is read again. The list held
 * here is only a copy of what the context fetches, pending changes included, so an entry whose
 * save failed can still show up in it. Listeners are told only when the sequence of ids has
 * changed.
 */
#include "core/history/TranslationHistoryManager.h"

#include "platform/log/Log.h"

#include <QTextBoundaryFinder>

TranslationHistoryManager::TranslationHistoryManager(HistoryContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
    Q_ASSERT(m_context);
    // The change signal of this first load reaches nobody, since nothing can be connected yet: a
    // new owner has to read `recentRecords()` itself.
    fetchRecentRecords(kHistoryLimit);
}

void TranslationHistoryManager::recordTranslationSuccess(const QString &sourceText, const QString &translatedText,
                                                         const std::optional<QString> &sourceLanguageCode,
                                                         const QString &targetLanguageCode)
{
    TranslationRecord entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = QDateTime::currentDateTimeUtc();
    entry.sourceText = sourceText;
    entry.translatedText = translatedText;
    entry.sourceLanguageCode = sourceLanguageCode;
    entry.targetLanguageCode = targetLanguageCode;
    // A failed save keeps the entry in memory only (a later save tries again): the line says so.
    const bool saved = record(entry);
    qCDebug(lcHistory).noquote() << (saved ? QStringLiteral("히스토리 기록 (성공): \"%1...\"")
                                           : QStringLiteral("히스토리 기록 (성공, 저장 실패로 메모리에만 보관): \"%1...\""))
                                        .arg(redacted(lcHistory(), leadingCharacters(sourceText, 30)));
}

void TranslationHistoryManager::recordTranslationFailure(const std::optional<QString> &sourceText,
                                                         const QString &errorMessage,
                                                         const QString &targetLanguageCode)
{
    TranslationRecord entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = QDateTime::currentDateTimeUtc();
    // A missing text and an empty one are stored alike. `translatedText` stays unset, and that
    // alone makes `isFailure()` true.
    entry.sourceText = sourceText.value_or(QString());
    entry.errorMessage = errorMessage;
    entry.targetLanguageCode = targetLanguageCode;
    const bool saved = record(entry);
    qCDebug(lcHistory).noquote() << (saved ? QStringLiteral("히스토리 기록 (실패): %1")
                                           : QStringLiteral("히스토리 기록 (실패, 저장 실패로 메모리에만 보관): %1"))
                                        .arg(redacted(lcHistory(), errorMessage));
}

// True only when the first save succeeded and nothing is pending after the pruning, deletions
// included.
bool TranslationHistoryManager::record(const TranslationRecord &entry)
{
    m_context->insert(entry);
    const bool saved = saveHistory();
    // Pruning comes before the fetch so that the list reflects the store after the cut. With 50
    // entries stored, the insert makes 51 and the oldest one goes.
    pruneHistory(kHistoryLimit);
    fetchRecentRecords(kHistoryLimit);
    return saved && !m_context->hasChanges();
}

void TranslationHistoryManager::fetchRecentRecords(int limit)
{
    setRecentRecords(m_context->fetch(0, limit).value_or(QList<TranslationRecord>()));
}

bool TranslationHistoryManager::saveHistory()
{
    if (const auto error = m_context->save()) {
        qCCritical(lcHistory).noquote() << QStringLiteral("히스토리 저장 실패: %1").arg(redacted(lcHistory(), *error));
        return false;
    }
    return true;
}

void TranslationHistoryManager::pruneHistory(int keep)
{
    // `keep` serves as the offset and -1 lifts the limit, so this yields everything older than the
    // newest `keep`: of 53 entries with `keep` 50, the oldest three. An unreadable store prunes
    // nothing.
    const auto beyond = m_context->fetch(keep, -1);
    if (!beyond || beyond->isEmpty())
        return;
    for (const TranslationRecord &entry : *beyond)
        m_context->remove(entry);
    // `remove()` only queues the deletions; this writes them together. If it fails they stay
    // queued for the next save.
    saveHistory();
    qCDebug(lcHistory).noquote() << QStringLiteral("히스토리 자동 정리: %1건 삭제").arg(beyond->size());
}

void TranslationHistoryManager::deleteAllHistory()
{
    if (const auto error = m_context->deleteAll()) {
        qCCritical(lcHistory).noquote() << QStringLiteral("히스토리 전체 삭제 실패: %1").arg(redacted(lcHistory(), *error));
        // The list is left as it was, because a refused deletion changed nothing in the store.
        return;
    }
    saveHistory();
    setRecentRecords({});
    qCDebug(lcHistory).noquote() << QStringLiteral("히스토리 전체 삭제");
}

QString TranslationHistoryManager::leadingCharacters(const QString &text, int count)
{
    // Counting grapheme boundaries keeps the cut from splitting a surrogate pair or a letter from
    // its combining accent: "e" followed by U+0301 is two code units but counts once.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count) {
        // -1 means the text ended before `count` clusters were found, so the whole text is the
        // answer; an empty text ends here at once.
        if (finder.toNextBoundary() < 0)
            return text;
        ++taken;
    }
    return text.left(finder.position());
}

void TranslationHistoryManager::setRecentRecords(QList<TranslationRecord> records)
{
    // Equal means the same entries in the same order (records compare by identity).
    if (records == m_recentRecords)
        return;
    // Assigned before the signal, so that a slot calling `recentRecords()` sees the new list.
    m_recentRecords = std::move(records);
    Q_EMIT recentRecordsChanged();
}
