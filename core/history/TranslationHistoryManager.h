#pragma once

#include "core/history/HistoryContext.h"
#include "core/history/TranslationRecord.h"

#include <QList>
#include <QObject>

#include <optional>

// The keeper of the translation history: the working list of the newest 50 entries, recording of successes and
// failures, and pruning of the store to 50 entries after each recording. No storage failure reaches the caller:
// failed saves and deletions are logged, a failed read gives an empty list. Main thread only.
class TranslationHistoryManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<TranslationRecord> recentRecords READ recentRecords NOTIFY recentRecordsChanged)

public:
    static constexpr int kHistoryLimit = 50;

    // Keeps `context` (which must outlive the manager) and loads the newest 50 entries.
    explicit TranslationHistoryManager(HistoryContext *context, QObject *parent = nullptr);

    HistoryContext *modelContext() const { return m_context; }
    // Newest first, at most 50.
    const QList<TranslationRecord> &recentRecords() const { return m_recentRecords; }

    void recordTranslationSuccess(const QString &sourceText, const QString &translatedText,
                                  const std::optional<QString> &sourceLanguageCode, const QString &targetLanguageCode);
    void recordTranslationFailure(const std::optional<QString> &sourceText, const QString &errorMessage,
                                  const QString &targetLanguageCode);

    void fetchRecentRecords(int limit);
    // Writes the pending changes; false (logged) when the store refused them and they stay in memory.
    bool saveHistory();
    void pruneHistory(int keep);
    void deleteAllHistory();

    // The first `count` user-perceived characters (grapheme clusters) of `text`.
    static QString leadingCharacters(const QString &text, int count);

Q_SIGNALS:
    void recentRecordsChanged();

private:
    // Whether the entry reached the store.
    bool record(const TranslationRecord &record);
    void setRecentRecords(QList<TranslationRecord> records);

    HistoryContext *m_context;
    QList<TranslationRecord> m_recentRecords;
};
