#pragma once

#include "platform/recognition/TextRecognizer.h"
#include "platform/tesseract/EngineSet.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TextBlocks.h"

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Text recognition with Tesseract that needs no language choice. Each request runs on the recognizer's own
// thread, one request after another:
//  1. The image is enlarged 2x when small and cut into blocks of text along uniform gaps (windows, columns), each
//     judged by its own contrast (TextBlocks). Each block is taken with a margin of its surroundings as its
//     pixels' distance from its ground colour, stretched line by line to black on white, without cursor blocks
//     (BlockImage). Tesseract's layout analysis finds each block's text lines.
//  2. Script detection ("osd") looks at a sample (the first lines of the largest block). Detection decides which
//     models read first (RouteChoice): Korean for Hangul, Latin for a Latin script or an unsure other one, the
//     script's own models for a sure other one; the first readings decide what reads next (Vietnamese for
//     Vietnamese-looking Latin, kor+eng for unsure Korean, the script's models when Latin was unsure), and an
//     unsure reading has further models read only as far as detection and its confidence justify. The best
//     reading is kept.
// Each model reads on warm engines of its own, on threads of their own, blocks split into bands of whole lines read
// side by side. Where the bands are cut follows the picture and the route alone, so that the same pixels always
// read alike; as many engines as processors are free share them. A line of the layout that its band's reading
// lacks is read again on its own. Engines are made on first use (nothing before the first request or warm-up), load one at a
// time, and a model's further engines are released after a few seconds idle (EngineSet).
class TesseractRecognizer final : public TextRecognizer {
public:
    // `dataPath`: the tessdata folder; empty means TESSDATA_PREFIX, else the system's.
    explicit TesseractRecognizer(QString dataPath = QString());
    ~TesseractRecognizer() override;

    // The one recognizer of the program, created on first use.
    static std::shared_ptr<TesseractRecognizer> shared();
    static QString systemDataPath();

    Async<RecognizedText> recognize(const QImage &image) override;
    // Loads, one after another, the engines a first request usually needs, without waiting for them.
    void warmUp() override;

    // Reads with these models only, without detection (for measurements against the command line); empty: off.
    void setFixedModel(const QString &languages);
    // How many engine threads a request keeps busy at once: `engines` (at least one), or, with 0 (the default), as
    // many as threadBudget() finds free. It changes only how many engines share a reading's bands: where a block is
    // cut, and so what is read, follows the picture alone.
    void setThreadBudget(int engines);

    // How much an image is enlarged for reading and for script detection.
    static int recognitionScale(const QSize &size);
    static int detectionScale(const QSize &size);
    // The lower median height of the runs of rows holding ink (judged by the picture's own contrast): the height
    // of a line of its text, when it holds lines of text; 0 with fewer than two runs.
    static int textLineHeight(const QImage &gray);
    // Text whose lines stand this tall (in pixels, as textLineHeight() measures them: the shorter lines, those without
    // descenders, count) or taller is read as it is: its capitals are large enough for the models (about 20 px type
    // and up), and reading it enlarged would cost half as much again. Below kEnlargeUnsure, a line read so that comes
    // out less sure than kSureLine (0..100) is read again enlarged, and the surer reading stands: read as it is,
    // 14-16 px type now and then loses a dot at the start of a word (".txt") or gains a stray one.
    static constexpr int kLargeText = 14;
    static constexpr int kEnlargeUnsure = 18;
    static constexpr float kSureLine = 90.0f;


    // The picture of one block as an engine reads it: `block` (found in the picture enlarged `unit` times) cut from
    // `rgb` (RGB888, enlarged alike) with a margin of its surroundings, dark on light at full contrast, without
    // rules, cursor blocks and icons.
    static QImage blockImage(const QImage &rgb, const TextBlocks::Block &block, int unit);
    static constexpr int kBlockMargin = 8; // blank pixels (per unit) around each block and band handed to an engine

    // What script detection looks at in `gray` (a block whose text lines are `lines`): `count` of its lines,
    // spread from the first to the last (a terminal's first lines may be a command in Latin letters, the rest
    // Hangul), one under the other; the whole block when it has no more lines.
    static QImage detectionSample(const QImage &gray, const std::vector<std::pair<int, int>> &lines, int count);

    // The runs of rows that hold text (a pixel far from the row's background), merged across gaps too small to be
    // between lines.
    static std::vector<std::pair<int, int>> textRows(const QImage &gray);
    // Horizontal bands [top, bottom) that cover the image, cut only in the middle of the blank gaps between text
    // lines, at most `maxBands` of them and balanced by their number of lines.
    static std::vector<std::pair<int, int>> bands(const QImage &gray, int maxBands);
    // Whether the first few of the runs of ink rows `inkRuns` of a normalised block look like Hangul before any
    // model has read them: they hold under kHangulMiddleInk percent of their ink in the middle of their height
    // (from 30% to 75% of it). Latin text holds most of its ink between its x-height and its baseline, Hangul
    // spreads it over the whole height of its syllables (so do Han and Kana). Runs under kLookLineHeight rows
    // do not count.
    static bool looksLikeHangul(const QImage &gray, const std::vector<std::pair<int, int>> &inkRuns);
    static constexpr int kHangulMiddleInk = 54;
    static constexpr int kLookLineHeight = 10;
    // How many engine threads one request may keep busy at once: the free processors, at least two, at most eight.
    static int threadBudget();

    const QString &dataPath() const { return m_dataPath; }
    // How many engines are held now (for measurements).
    int engineCount() const { return m_engines.size(); }

private:
    struct Reading;
    struct Pending;
    struct Block {
        QImage image; // dark on light, on a margin of its surroundings
        std::vector<std::pair<int, int>> layoutLines; // the line boxes of the layout analysis
        std::vector<std::pair<int, int>> lines;       // the text lines among them (LineBands::textLines)
        std::vector<std::pair<int, int>> gapLines;    // runs of ink apart by blank gaps
        std::vector<std::pair<int, int>> inkRuns;     // runs of rows holding ink
    };
    struct Layout {
        std::vector<Block> blocks;
        bool enlargeUnsure = false; // whether unsure lines are read again enlarged (see kEnlargeUnsure)
    };
    static QImage padded(const QImage &gray, const QRect &block, int margin);
    // Reads one image; work it started but no longer needs is handed back in `leftovers` to be waited for.
    Result<RecognizedText> route(const QImage &image, std::vector<std::function<void()>> &leftovers);
    // `model` reads every block of `layout`, cut into bands as a reading spread over `spread` engines would be (a
    // constant of the route, never the load), the bands shared by at most `engines` engines.
    Pending startReading(const QString &model, const Layout &layout, int spread, int engines, int margin);
    // The engine threads this request may keep busy (setThreadBudget()).
    int engineBudget() const;
    // The reading of a model once its bands are read; with `layout`, every text line of a band that its reading
    // missed is read again on its own.
    Reading collect(Pending &pending, const Layout *layout = nullptr, int margin = 0);
    // Reads again, on its own, each text line of the band [top, bottom) of `block` that `output` (the band read
    // from the block's row `offset` on) lacks, and adds what it finds to `lines` at the line's row.
    void rereadMissing(const QString &model, const Block &block, int top, int bottom, int offset,
                       const TesseractEngine::Output &output, int margin,
                       std::vector<std::pair<int, RecognizedText::Line>> &lines);
    // The line in the rows [top, bottom) of `block` read on its own, with a quarter of its height around it and
    // enlarged `scale` times.
    TesseractEngine::Output readLineAlone(const QString &model, const Block &block, int top, int bottom, int margin,
                                          int scale);
    // The text lines of `block` whose middle lies in the rows [top, bottom).
    static std::vector<std::pair<int, int>> linesIn(const Block &block, int top, int bottom);
    // Ends the recognizer's threads and engines; later requests fail.
    void shutDown();
    void housekeep();
    void releaseIdleEngines();

    QString m_dataPath;
    EngineSet m_engines;
    QThreadPool m_pool;     // requests and engine releases, one at a time
    QThreadPool m_warmPool; // warm-ups
    std::mutex m_mutex;
    QString m_fixedModel;
    std::atomic<int> m_threadBudget{0};

    std::mutex m_houseMutex;
    std::condition_variable m_houseWake;
    bool m_houseStopping = false;
    std::thread m_housekeeper;
};
