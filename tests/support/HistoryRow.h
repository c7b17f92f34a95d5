#pragma once

#include <QString>

#include <optional>

// The newest entry of the history file in the data folder, read as another process would (read-only).
struct HistoryRow {
    int count = 0; // of all entries
    QString sourceText;
    QString translatedText;
    QString errorMessage;

    static std::optional<HistoryRow> newest();
};
