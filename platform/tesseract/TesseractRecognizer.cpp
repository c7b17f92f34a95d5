#include "platform/tesseract/TesseractRecognizer.h"

#include "platform/log/Log.h"
#include "platform/tesseract/LineBands.h"
#include "platform/tesseract/RouteChoice.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TextBlocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <future>

#include <malloc.h>

namespace {

constexpr qint64 kRecognitionPixelBudget = 4'000'000; // enlarged images stay below this many pixels
constexpr qint64 kDetectionPixelBudget = 6'000'000;
constexpr int kInk = 110;             // a pixel this far from its row's background is ink
constexpr int kDetectionLines = 6;    // script detection looks at the first few lines only
constexpr int kMaxSlots = 4;          // engines per model: more would cost memory for little speed
constexpr int kBlockMargin = 8;       // blank pixels (per unit) around each block and band handed to an engine
// The engine that finds text lines: the small script-detection model serves, on an engine of its own.
const QString kLayoutEngine = QStringLiteral("layout");
const QString kDetectionModel = QStringLiteral("osd");
// Large blocks go straight to the system and back; freed memory beyond this at the top of the heap is returned.
// Fixed, so that the allocator does not raise them after the engines' large buffers are freed and keep those
// buffers' memory for good.
constexpr int kMmapThreshold = 256 * 1024;
constexpr int kTrimThreshold = 1024 * 1024;

int scaleWithin(const QSize &size, int preferred, qint64 budget)
{
    const qint64 area = qint64(size.width()) * size.height();
    for (int scale = preferred; scale > 1; --scale) {
        if (area * scale * scale <= budget)
            return scale;
    }
    return 1;
}

QImage enlarged(const QImage &gray, int scale)
{
    if (scale <= 1)
        return gray;
    return gray.scaled(gray.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_Grayscale8);
}

std::unique_ptr<TesseractEngine> makeEngine(const QString &dataPath, const QString &model)
{
    return std::make_unique<TesseractEngine>(dataPath, model == kLayoutEngine ? kDetectionModel : model);
}

QString textOf(const RecognizedText &text)
{
    QStringList lines;
    for (const RecognizedText::Line &line : text.lines)
        lines.append(line.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

struct TesseractRecognizer::Reading {
    QString model;
    TesseractEngine::Output output;
};

struct TesseractRecognizer::Pending {
    QString model;
    std::vector<std::future<TesseractEngine::Output>> parts; // one per band, in order
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
};

TesseractRecognizer::TesseractRecognizer(QString dataPath)
    : m_dataPath(dataPath.isEmpty() ? systemDataPath() : std::move(dataPath)),
      m_engines([path = m_dataPath](const QString &model) { return makeEngine(path, model); })
{
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    m_warmPool.setMaxThreadCount(1);
    m_housekeeper = std::thread([this] { housekeep(); });
}

TesseractRecognizer::~TesseractRecognizer()
{
    {
        std::lock_guard lock(m_houseMutex);
        m_houseStopping = true;
    }
    m_houseWake.notify_all();
    m_housekeeper.join();
    m_warmPool.waitForDone();
    m_pool.waitForDone();
}

std::shared_ptr<TesseractRecognizer> TesseractRecognizer::shared()
{
    // The shared recognizer is never destroyed: Tesseract's own static data may be gone by the time static
    // destructors would reach it. What it still has to do is finished when the application object goes away,
    // so that no engine is working while the process ends.
    static std::mutex mutex;
    static TesseractRecognizer *instance = nullptr;
    std::lock_guard lock(mutex);
    if (!instance) {
        instance = new TesseractRecognizer();
        if (QCoreApplication::instance())
            qAddPostRoutine([] {
                instance->m_warmPool.waitForDone();
                instance->m_pool.waitForDone();
            });
    }
    return std::shared_ptr<TesseractRecognizer>(instance, [](TesseractRecognizer *) {});
}

QString TesseractRecognizer::systemDataPath()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        return QDir::cleanPath(prefix);
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

void TesseractRecognizer::setFixedModel(const QString &languages)
{
    std::lock_guard lock(m_mutex);
    m_fixedModel = languages;
}

int TesseractRecognizer::recognitionScale(const QSize &size)
{
    return scaleWithin(size, 2, kRecognitionPixelBudget);
}

int TesseractRecognizer::detectionScale(const QSize &size)
{
    return scaleWithin(size, 3, kDetectionPixelBudget);
}

Async<RecognizedText> TesseractRecognizer::recognize(const QImage &image)
{
    Promise<RecognizedText> promise;
    QImage copy = image;
    m_pool.start([this, promise, copy]() {
        std::vector<std::function<void()>> leftovers;
        promise.complete(route(copy, leftovers));
        // Readings no longer needed still finish here, so that no engine is left working between requests.
        for (const auto &wait : leftovers)
            wait();
        m_engines.endUse();
        m_houseWake.notify_all();
    });
    return promise.future();
}

void TesseractRecognizer::warmUp()
{
    if (m_warmPool.activeThreadCount() > 0)
        return; // a warm-up is under way
    m_warmPool.start([this] {
        // The large Latin model first, while little else is held (its load briefly needs more than twice what it
        // keeps), then detection, layout and the early readings' further engines.
        const QStringList earlyModels = RouteChoice::earlyModels();
        const int perModel = std::clamp(threadBudget() / int(earlyModels.size()), 1, kMaxSlots);
        std::vector<std::pair<QString, int>> order{{QStringLiteral("Latin"), 0}, {kDetectionModel, 0}, {kLayoutEngine, 0}};
        for (int slot = 0; slot < perModel; ++slot) {
            for (const QString &model : earlyModels) {
                if (model != QLatin1String("Latin") || slot > 0)
                    order.emplace_back(model, slot);
            }
        }
        QElapsedTimer timer;
        timer.start();
        for (const auto &[model, slot] : order)
            m_engines.engine(model, slot).load().wait();
        qCDebug(lcOcr) << "warmed up" << order.size() << "engines in" << timer.elapsed() << "ms";
        m_engines.endUse();
        m_houseWake.notify_all();
    });
}

void TesseractRecognizer::housekeep()
{
    std::unique_lock lock(m_houseMutex);
    while (!m_houseStopping) {
        const auto next = m_engines.nextRelease();
        if (!next) {
            m_houseWake.wait(lock);
            continue;
        }
        if (*next > std::chrono::steady_clock::now()) {
            m_houseWake.wait_until(lock, *next);
            continue;
        }
        // Between requests, never during one.
        m_pool.start([this] { releaseIdleEngines(); });
        m_houseWake.wait_for(lock, std::chrono::seconds(1));
    }
}

void TesseractRecognizer::releaseIdleEngines()
{
    const int released = m_engines.releaseIdle();
    if (released > 0) {
        TesseractEngine::releaseUnusedDictionaries();
        malloc_trim(0);
        qCDebug(lcOcr) << "released" << released << "idle engines," << m_engines.size() << "left";
    }
}

int TesseractRecognizer::threadBudget()
{
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

std::vector<std::pair<int, int>> TesseractRecognizer::textRows(const QImage &gray)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = 0; y < gray.height(); ++y) {
        // A row holds ink when a pixel stands well apart from the row's background (its median): the faint
        // anti-aliased edges of glyphs that touch between tightly set lines do not count.
        const uchar *row = gray.constScanLine(y);
        int histogram[256] = {};
        for (int x = 0; x < gray.width(); ++x)
            ++histogram[row[x]];
        int median = 0;
        for (int seen = 0; median < 256; ++median) {
            seen += histogram[median];
            if (seen * 2 >= gray.width())
                break;
        }
        bool ink = false;
        for (int v = 0; v < 256 && !ink; ++v)
            ink = histogram[v] > 0 && std::abs(v - median) >= kInk;
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            runs.emplace_back(start, y);
            start = -1;
        }
    }
    if (start >= 0)
        runs.emplace_back(start, gray.height());
    if (runs.size() < 2)
        return runs;
    // Marks above or below a line (accents, Thai vowels) stand apart from it by a small gap: only a gap of a
    // good part of the tallest run (a whole line) separates two lines.
    int tallest = 0;
    for (const auto &[top, bottom] : runs)
        tallest = std::max(tallest, bottom - top);
    const int minimumGap = std::max(4, tallest * 3 / 10);
    std::vector<std::pair<int, int>> lines{runs.front()};
    for (size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].first - lines.back().second < minimumGap)
            lines.back().second = runs[i].second;
        else
            lines.push_back(runs[i]);
    }
    return lines;
}

std::vector<std::pair<int, int>> TesseractRecognizer::bands(const QImage &gray, int maxBands)
{
    return LineBands::balanced(textRows(gray), gray.height(), maxBands);
}

QImage TesseractRecognizer::padded(const QImage &gray, const QRect &block, int margin)
{
    int histogram[256] = {};
    for (int y = block.top(); y < block.top() + block.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = block.left(); x < block.left() + block.width(); ++x)
            ++histogram[row[x]];
    }
    const int background = int(std::max_element(std::begin(histogram), std::end(histogram)) - std::begin(histogram));
    QImage piece(block.width() + 2 * margin, block.height() + 2 * margin, QImage::Format_Grayscale8);
    piece.fill(uint(background));
    for (int y = 0; y < block.height(); ++y)
        std::copy_n(gray.constScanLine(block.top() + y) + block.left(), block.width(), piece.scanLine(margin + y) + margin);
    return piece;
}

TesseractRecognizer::Pending TesseractRecognizer::startReading(const QString &model, const Layout &layout,
                                                               int threads, int margin)
{
    // The model reads every block, the larger ones in bands, spread over `threads` engines of its own; only over
    // those already loaded when the first is (the others load meanwhile, one at a time, for later requests).
    threads = std::clamp(threads, 1, kMaxSlots);
    if (m_engines.isLoaded(model, 0)) {
        int loaded = 1;
        while (loaded < threads && m_engines.isLoaded(model, loaded))
            ++loaded;
        for (int slot = loaded; slot < threads; ++slot)
            m_engines.engine(model, slot).load();
        threads = loaded;
    }
    Pending pending{model, {}, std::make_shared<std::atomic<bool>>(false)};
    qint64 total = 0;
    for (const Block &block : layout.blocks)
        total += qint64(block.image.width()) * block.image.height();
    int slot = 0;
    for (const Block &block : layout.blocks) {
        const QImage &image = block.image;
        const qint64 area = qint64(image.width()) * image.height();
        const int maxBands = std::max<int>(1, int(std::lround(double(threads) * double(area) / double(std::max<qint64>(1, total)))));
        const std::vector<LineBands::Span> rows =
            LineBands::forModel(model, block.layoutLines, block.gapLines, image.height(), maxBands);
        const std::vector<LineBands::Span> lines =
            LineBands::cutsAtLayoutLines(model) ? LineBands::textLines(block.layoutLines) : std::vector<LineBands::Span>{};
        for (const auto &[top, bottom] : rows) {
            const QImage piece = rows.size() == 1 ? image : padded(image, QRect(0, top, image.width(), bottom - top), margin);
            // A band of one line of the layout is read as that line.
            const auto inBand = std::count_if(lines.begin(), lines.end(), [top = top, bottom = bottom](const LineBands::Span &l) {
                const int middle = (l.first + l.second) / 2;
                return middle >= top && middle < bottom;
            });
            const auto segmentation = inBand == 1 ? TesseractEngine::Segmentation::SingleLine
                                                                     : TesseractEngine::Segmentation::Block;
            pending.parts.push_back(m_engines.engine(model, slot).recognize(piece, pending.cancelled, segmentation));
            slot = (slot + 1) % threads;
        }
    }
    return pending;
}

TesseractRecognizer::Reading TesseractRecognizer::collect(Pending &pending)
{
    Reading reading{pending.model, {}};
    reading.output.ok = true;
    reading.output.text.model = pending.model;
    float sum = 0.0f;
    for (auto &future : pending.parts) {
        TesseractEngine::Output part = future.get();
        if (!part.ok) {
            reading.output.ok = false;
            reading.output.error = part.error;
            continue;
        }
        for (RecognizedText::Line &line : part.text.lines) {
            sum += line.confidence * 100.0f;
            reading.output.text.lines.push_back(std::move(line));
        }
    }
    pending.parts.clear();
    if (!reading.output.text.lines.empty())
        reading.output.meanConfidence = sum / float(reading.output.text.lines.size());
    return reading;
}

Result<RecognizedText> TesseractRecognizer::route(const QImage &image, std::vector<std::function<void()>> &leftovers)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return RecognizedText{};
    QElapsedTimer timer;
    timer.start();
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int scale = recognitionScale(gray.size());
    const int margin = kBlockMargin * scale;
    const QImage forReading = enlarged(gray, scale);
    Layout layout;
    for (const QRect &block : TextBlocks::find(forReading, scale)) {
        Block b;
        b.image = padded(forReading, block, margin);
        b.gapLines = textRows(b.image);
        layout.blocks.push_back(std::move(b));
    }
    if (layout.blocks.empty())
        return RecognizedText{}; // nothing but uniform areas

    QString fixed;
    {
        std::lock_guard lock(m_mutex);
        fixed = m_fixedModel;
    }

    // Detection looks at a sample, the first lines of the largest block, at its own scale (3x for a small
    // capture), while layout analysis finds the lines of every block.
    std::future<TesseractEngine::Detection> detecting;
    if (fixed.isEmpty()) {
        const Block *largest = &layout.blocks.front();
        for (const Block &block : layout.blocks) {
            if (qint64(block.image.width()) * block.image.height() > qint64(largest->image.width()) * largest->image.height())
                largest = &block;
        }
        QImage sample = largest->image;
        if (int(largest->gapLines.size()) > kDetectionLines) {
            const auto &lines = largest->gapLines;
            const int bottom = std::min(sample.height(), (lines[kDetectionLines - 1].second + lines[kDetectionLines].first) / 2);
            sample = sample.copy(0, 0, sample.width(), bottom);
        }
        const qreal factor = qreal(detectionScale(sample.size() / scale)) / scale;
        if (factor > 1.0)
            sample = sample.scaled((QSizeF(sample.size()) * factor).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
        detecting = m_engines.engine(kDetectionModel).detectScript(sample);
    }
    std::vector<std::future<std::optional<std::vector<std::pair<int, int>>>>> analysing;
    for (const Block &block : layout.blocks)
        analysing.push_back(m_engines.engine(kLayoutEngine).analyseLayout(block.image));
    bool layoutFound = true; // false when the layout engine could not start: the gaps alone cut then
    bool anyLayoutLine = false;
    for (size_t i = 0; i < layout.blocks.size(); ++i) {
        std::optional<std::vector<std::pair<int, int>>> lines = analysing[i].get();
        layoutFound = layoutFound && lines.has_value();
        if (lines)
            layout.blocks[i].layoutLines = std::move(*lines);
        anyLayoutLine = anyLayoutLine || !layout.blocks[i].layoutLines.empty();
    }
    qCDebug(lcOcr) << "layout of" << layout.blocks.size() << "blocks after" << timer.elapsed() << "ms";

    std::vector<Reading> readings;
    QString firstError;
    QStringList tried;
    std::optional<RouteChoice::Detection> detection;
    auto consider = [&](Reading reading) {
        if (!reading.output.ok) {
            qCWarning(lcOcr) << "model" << reading.model << "failed:" << reading.output.error;
            if (firstError.isEmpty())
                firstError = reading.output.error;
            return;
        }
        readings.push_back(std::move(reading));
    };
    auto readAll = [&](const QStringList &models) {
        const int perModel = std::max(1, threadBudget() / std::max<int>(1, int(models.size())));
        std::vector<Pending> pending;
        for (const QString &model : models) {
            tried.append(model);
            pending.push_back(startReading(model, layout, perModel, margin));
        }
        for (Pending &p : pending)
            consider(collect(p));
    };
    auto bestIndex = [&] {
        std::vector<RouteChoice::Reading> choices;
        for (const Reading &r : readings)
            choices.push_back({r.model, r.output.meanConfidence, textOf(r.output.text)});
        return RouteChoice::best(choices, detection);
    };
    auto finish = [&]() -> Result<RecognizedText> {
        const int kept = bestIndex();
        if (kept < 0)
            return PlatformError(QStringLiteral("tesseract"),
                                 firstError.isEmpty() ? QStringLiteral("No recognition engine could start.")
                                                      : firstError);
        const Reading &best = readings[size_t(kept)];
        qCDebug(lcOcr) << "read with" << best.model << "confidence" << best.output.meanConfidence << "lines"
                       << best.output.text.lines.size() << "in" << timer.elapsed() << "ms";
        return best.output.text;
    };

    if (!fixed.isEmpty()) {
        readAll({fixed});
        return finish();
    }
    if (layoutFound && !anyLayoutLine) {
        // No model finds a line where the layout analysis, which they all share, finds none.
        leftovers.push_back([f = std::make_shared<std::future<TesseractEngine::Detection>>(std::move(detecting))] {
            f->wait();
        });
        return RecognizedText{};
    }

    // The Korean and the Latin models read early; detection decides which of those readings count.
    const QStringList earlyModels = RouteChoice::earlyModels();
    std::vector<Pending> early;
    for (const QString &model : earlyModels)
        early.push_back(startReading(model, layout, threadBudget() / int(earlyModels.size()), margin));
    const TesseractEngine::Detection detected = detecting.get();
    if (detected.ok)
        detection = RouteChoice::Detection{detected.script, detected.scriptConfidence};
    qCDebug(lcOcr) << "script" << (detected.ok ? detected.script : QStringLiteral("not found"))
                   << detected.scriptConfidence << "after" << timer.elapsed() << "ms";
    const QStringList kept = RouteChoice::earlyKept(detection);
    std::vector<RouteChoice::Reading> earlyChoices;
    for (Pending &pending : early) {
        if (!kept.contains(pending.model)) {
            pending.cancelled->store(true);
            leftovers.push_back([p = std::make_shared<Pending>(std::move(pending))] { collect(*p); });
            continue;
        }
        Reading reading = collect(pending);
        tried.append(reading.model);
        if (reading.output.ok)
            earlyChoices.push_back({reading.model, reading.output.meanConfidence, textOf(reading.output.text)});
        consider(std::move(reading));
    }
    readAll(RouteChoice::nextModels(detection, earlyChoices));
    const bool anyLines = std::any_of(readings.begin(), readings.end(),
                                      [](const Reading &r) { return !r.output.text.lines.empty(); });
    if (!readings.empty() && !anyLines)
        return RecognizedText{};
    const int keptIndex = bestIndex();
    if (keptIndex < 0 || RouteChoice::needsFallback({readings[size_t(keptIndex)].model,
                                                     readings[size_t(keptIndex)].output.meanConfidence, {}})) {
        QStringList others;
        for (const QString &model : RouteChoice::allModels()) {
            if (!tried.contains(model))
                others.append(model);
        }
        readAll(others);
    }
    return finish();
}
