#pragma once

#include "platform/recognition/RecognizedText.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

// One Tesseract model on a thread of its own. The model is loaded on the first job and kept warm; jobs run one
// after another on that thread. Engines load one at a time across the process: a model's word dictionaries are
// shared by its engines once one has loaded them (several engines loading the same model at once would each build
// their own), and a large model's further engines load it without its dictionary, so that loading them costs
// little memory. Jobs hand their answers back through std::future, for the recognizer's own
// thread to wait on (never the GUI thread).
class TesseractEngine {
public:
    struct Output {
        bool ok = false;
        QString error;         // when !ok
        RecognizedText text;   // lines with confidences 0..1
        float meanConfidence = 0.0f; // the mean line confidence, 0..100 (0 without lines)
        // The rows [top, bottom) of the image each line of `text` was read from ((-1, -1) when unknown).
        std::vector<std::pair<int, int>> lineRows;
    };
    struct Detection {
        bool ok = false;
        QString script;
        float scriptConfidence = 0.0f;
    };

    // `languages` as Tesseract's "-l" ("kor+eng"); `dataPath` the tessdata folder.
    TesseractEngine(QString dataPath, QString languages);
    ~TesseractEngine();
    TesseractEngine(const TesseractEngine &) = delete;
    TesseractEngine &operator=(const TesseractEngine &) = delete;

    const QString &languages() const { return m_languages; }

    // How an image to recognise is taken: a block of text (page segmentation 6), or a single line (7; a block of
    // one line is now and then read as two overlapping ones).
    enum class Segmentation { Block, SingleLine };
    // Recognition of `image` (Grayscale8 or RGB888). Raising `cancelled` stops the job soon (or skips it when it
    // has not started); its output is then not ok.
    std::future<Output> recognize(QImage image, std::shared_ptr<std::atomic<bool>> cancelled = nullptr,
                                  Segmentation segmentation = Segmentation::Block);
    // Script detection; the engine must be the "osd" one.
    std::future<Detection> detectScript(QImage image);
    // The rows [top, bottom) of the text lines Tesseract's layout analysis finds in `image`, taken as one block
    // of text, top to bottom (empty when it finds none); nothing when the model cannot be loaded. Any model serves.
    std::future<std::optional<std::vector<std::pair<int, int>>>> analyseLayout(QImage image);
    // Loads the model now, when it is not loaded yet; true when it is loaded.
    std::future<bool> load();
    // Whether the model's word dictionary holds `word` (false when the model cannot be loaded).
    std::future<bool> knowsWord(const QString &word);

    // Whether the model has been loaded (for measurements).
    bool isLoaded() const;
    // Whether a job is waiting or running.
    bool isBusy() const;

    // Frees the word dictionaries no engine uses any more (Tesseract keeps them for later engines otherwise).
    static void releaseUnusedDictionaries();

    // The models whose scripts put spaces between characters unless told to keep only the spaces they see.
    static bool keepsOnlyRealSpaces(const QString &languages);
    // Cleans one line of Tesseract's output: no line terminators, no left-to-right / right-to-left marks.
    static QString cleanLine(QString line);

private:
    void run();
    void post(std::function<void()> job);
    // Loads the model on first use; false (with m_loadError) when it cannot be loaded.
    bool ensureLoaded();

    const QString m_dataPath;
    const QString m_languages;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
    std::optional<QString> m_loadError;
    std::atomic<bool> m_loaded{false};
    bool m_sharesDictionary = false; // counted among the engines holding a large model's word dictionary

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};
