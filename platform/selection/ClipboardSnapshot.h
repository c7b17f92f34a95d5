#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The contents of the clipboard at one moment: every format it offered (MIME type and bytes), as far as the
// size cap allowed. Empty when the clipboard held nothing.
struct ClipboardSnapshot {
    struct Format {
        QString mimeType;
        QByteArray data;
    };
    QList<Format> formats;
    // Formats left out because they would have passed the size cap.
    QStringList skipped;

    bool isEmpty() const { return formats.isEmpty(); }
    qint64 size() const
    {
        qint64 total = 0;
        for (const Format &f : formats)
            total += f.data.size();
        return total;
    }
};
