#pragma once

#include "platform/recognition/TextRecognizer.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class TesseractEngine;

// Text recognition with Tesseract that needs no language choice. Each request runs on the recognizer's own
// thread, one request after another:
//  1. The image goes to grayscale (enlarged 2x when small) and is cut into blocks of text along uniform gaps
//     (windows, columns), read in order.
//  2. A sample (the first lines of the largest block) is read by the Korean model while script detection ("osd")
//     looks at it; a sure Korean reading settles the model (detection often misses Hangul).
//  3. Otherwise the detected script's models read every block (Latin: Latin and Vietnamese; Hangul: kor and
//     kor+eng; Han: chi_sim and chi_tra; ...), side by side; the highest mean line confidence wins. When no
//     script is found Latin reads; when the best reading is unsure, every other model reads too.
// Each model reads on warm engines of its own, on threads of their own, larger blocks split into bands of whole
// lines read side by side. Models are loaded on first use and stay loaded; nothing is loaded before the first
// request.
class TesseractRecognizer final : public TextRecognizer {
public:
    // `dataPath`: the tessdata folder; empty means TESSDATA_PREFIX, else the system's.
    explicit TesseractRecognizer(QString dataPath = QString());
    ~TesseractRecognizer() override;

    // The one recognizer of the program, created on first use.
    static std::shared_ptr<TesseractRecognizer> shared();
    static QString systemDataPath();

    Async<RecognizedText> recognize(const QImage &image) override;

    // Reads with these models only, without detection (for measurements against the command line); empty: off.
    void setFixedModel(const QString &languages);

    // The models that read an image of each script, in order of preference, and every model of the route.
    static QStringList modelsForScript(const QString &script);
    static QStringList allModels();
    // The model that reads a sample while the script is being detected.
    static QString earlyModel();
    // How much an image is enlarged for reading and for script detection.
    static int recognitionScale(const QSize &size);
    static int detectionScale(const QSize &size);

    // The runs of rows that hold text (a pixel far from the row's background), merged across gaps too small to be
    // between lines.
    static std::vector<std::pair<int, int>> textRows(const QImage &gray);
    // Horizontal bands [top, bottom) that cover the image, cut only in the middle of the gaps between text lines,
    // at most `maxBands` of them and balanced by their number of lines. Bands are read side by side.
    static std::vector<std::pair<int, int>> bands(const QImage &gray, int maxBands);
    // How many engine threads one request may keep busy at once.
    static int threadBudget();
    // Below this mean confidence (0..100) the other models are tried as well.
    static constexpr float kUnsureConfidence = 75.0f;
    // A Korean reading of the sample at least this confident (0..100) settles the model without detection.
    static constexpr float kSureKorean = 90.0f;

    const QString &dataPath() const { return m_dataPath; }

private:
    struct Reading;
    struct Pending;
    // The blocks of text of one image, each on a blank margin, in reading order.
    struct Layout {
        std::vector<QImage> blocks;
    };
    static QImage padded(const QImage &gray, const QRect &block, int margin);
    // Reads one image; work it started but no longer needs is handed back in `leftovers` to be waited for.
    Result<RecognizedText> route(const QImage &image, std::vector<std::function<void()>> &leftovers);
    TesseractEngine &engine(const QString &languages, int slot = 0);
    Pending startReading(const QString &model, const Layout &layout, int threads);
    static Reading collect(Pending &pending);

    QString m_dataPath;
    QThreadPool m_pool;
    std::mutex m_mutex;
    std::map<QString, std::unique_ptr<TesseractEngine>> m_engines;
    QString m_fixedModel;
};
