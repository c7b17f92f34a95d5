#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace bench {

// The plain `tesseract` command as a user runs it on a screenshot: `tesseract IMAGE - -l LANGUAGE --psm 6`, with
// OMP_THREAD_LIMIT=1, on the very pixels given (saved as a PNG).
class TesseractCommand {
public:
    struct Job {
        QImage image;
        QString language; // "eng", "kor", "Latin", ...
    };

    // What the command printed, trimmed; empty when it printed nothing or failed.
    static QString read(const QImage &image, const QString &language);
    // The readings of `jobs`, in their order, at most `parallel` commands at a time.
    static std::vector<QString> readAll(const std::vector<Job> &jobs, int parallel = 4);
    // The command's model for a language code of the paragraphs ("en", "ko", "zh-Hans"): the language's own model
    // where one is installed, else its script's.
    static QString modelFor(const QString &languageCode);
};

} // namespace bench
