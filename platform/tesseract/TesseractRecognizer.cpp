#include "platform/tesseract/TesseractRecognizer.h"

#include "platform/log/Log.h"
#include "platform/tesseract/BlockImage.h"
#include "platform/tesseract/LineBands.h"
#include "platform/tesseract/RouteChoice.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TextBlocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <future>

#include <malloc.h>

namespace {

constexpr qint64 kRecognitionPixelBudget = 4'000'000; // enlarged images stay below this many pixels
constexpr qint64 kDetectionPixelBudget = 6'000'000;
constexpr int kDetectionLines = 3;    // script detection looks at the first few lines only
constexpr int kMaxSlots = 4;          // engines per model: more would cost memory for little speed
constexpr int kMaxThreads = 8;        // engine threads one request keeps busy at most
// Engine threads one request keeps busy even on a busy machine: there each thread gets its share of a processor,
// and one engine alone, reading after the preparation and beside detection, would answer later than a single
// process reading the picture by itself.
constexpr int kMinThreads = 2;
// A reading's bands are cut as if this many engine threads read it, whatever the load: the same picture is then
// always cut alike, and so read alike (a line read in another band reads otherwise now and then, and its
// confidence differs). The load decides only how many engines share the bands.
constexpr int kBandSpread = kMaxThreads;
// A block is read in bands of at least this many lines: a Latin model's bands of two lines read as well as
// longer ones, other scripts' (Hangul) come out less sure in bands that short.
constexpr int kLatinLinesPerBand = 2;
constexpr int kLinesPerBand = 3;
// The reading that starts before detection answers keeps at most this many engines busy: what it costs when
// detection finds another script stays small.
constexpr int kSpeculativeThreads = 2;
// The engine that finds text lines: the small script-detection model serves, on an engine of its own.
const QString kLayoutEngine = QStringLiteral("layout");
const QString kDetectionModel = QStringLiteral("osd");
const QString kLatinModel = QStringLiteral("Latin");
const QString kKoreanModel = QStringLiteral("kor");
// Large blocks go straight to the system and back; freed memory beyond this at the top of the heap is returned.
// Fixed, so that the allocator does not raise them after the engines' large buffers are freed and keep those
// buffers' memory for good.
constexpr int kMmapThreshold = 256 * 1024;
constexpr int kTrimThreshold = 1024 * 1024;
// A line the reading of its band missed is read again on its own; what that finds counts when it is at least
// this confident (0..100) and holds this many letters or digits (a cursor block or a rule reads as a stray mark).
constexpr float kRereadConfidence = 50.0f;
constexpr int kRereadCharacters = 2;
// A line whose ink fills more than this share of its box is a cursor block or a bar, not text.
constexpr double kSolidFill = 0.6;

// How many processors are free now: the processors less the threads that are running or ready to run (the
// caller among them).
int freeProcessors()
{
    const int processors = std::max(1, QThread::idealThreadCount());
    QFile stat(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return processors;
    for (int i = 0; i < 64; ++i) {
        const QByteArray line = stat.readLine(256);
        if (line.isEmpty())
            break;
        if (line.startsWith("procs_running ")) {
            bool ok = false;
            const int running = line.mid(14).trimmed().toInt(&ok);
            if (ok)
                return std::clamp(processors - (running - 1), 0, processors);
            break;
        }
    }
    return processors;
}

int lettersAndDigits(const QString &text)
{
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }));
}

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

// A model's reading as the route's choices see it.
RouteChoice::Reading choiceOf(const QString &model, const TesseractEngine::Output &output)
{
    RouteChoice::Reading choice{model, output.meanConfidence, {}};
    QStringList lines;
    for (const RecognizedText::Line &line : output.text.lines) {
        lines.append(line.text);
        choice.lowest = std::min(choice.lowest, line.confidence * 100.0f);
    }
    choice.text = lines.join(QLatin1Char('\n'));
    return choice;
}

} // namespace

struct TesseractRecognizer::Reading {
    QString model;
    TesseractEngine::Output output;
};

struct TesseractRecognizer::Pending {
    struct Part {
        std::future<TesseractEngine::Output> output;
        size_t block = 0;
        int top = 0;    // the band's rows [top, bottom) in its block
        int bottom = 0;
        int offset = 0; // the block's row of the piece's first row
    };
    QString model;
    std::vector<Part> parts; // one per band, in order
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
    shutDown();
}

void TesseractRecognizer::shutDown()
{
    {
        std::lock_guard lock(m_houseMutex);
        if (m_houseStopping)
            return;
        m_houseStopping = true;
    }
    m_houseWake.notify_all();
    m_housekeeper.join();
    m_warmPool.waitForDone();
    m_pool.waitForDone();
    // Engines still loading a model for later (or idle) end here, before the process does: Tesseract's own
    // static data goes away when it ends, and an engine thread working then would use it after it is freed.
    m_engines.clear();
}

std::shared_ptr<TesseractRecognizer> TesseractRecognizer::shared()
{
    // The shared recognizer is never destroyed: Tesseract's own static data may be gone by the time static
    // destructors would reach it. Its work is finished and its engines end when the application object goes away,
    // or at the latest when the process exits (before the static data of the libraries loaded before it goes), so
    // that no engine thread is working while the process ends.
    static std::mutex mutex;
    static TesseractRecognizer *instance = nullptr;
    std::lock_guard lock(mutex);
    if (!instance) {
        instance = new TesseractRecognizer();
        if (QCoreApplication::instance())
            qAddPostRoutine([] { instance->shutDown(); });
        std::atexit([] { instance->shutDown(); });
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

int TesseractRecognizer::textLineHeight(const QImage &gray)
{
    const int threshold = TextBlocks::inkThreshold(gray, gray.rect());
    if (threshold > 255)
        return 0;
    std::vector<int> heights = TextBlocks::inkRunHeights(TextBlocks::uniformRows(gray, gray.rect(), threshold));
    // One run may be an icon beside lines, or a single line: no measure of the text.
    if (heights.size() < 2)
        return 0;
    // The lower median: a picture taller than the lines beside it does not count.
    std::nth_element(heights.begin(), heights.begin() + long((heights.size() - 1) / 2), heights.end());
    return heights[(heights.size() - 1) / 2];
}

int TesseractRecognizer::detectionScale(const QSize &size)
{
    return scaleWithin(size, 2, kDetectionPixelBudget);
}

Async<RecognizedText> TesseractRecognizer::recognize(const QImage &image)
{
    Promise<RecognizedText> promise;
    {
        std::lock_guard lock(m_houseMutex);
        if (m_houseStopping) {
            promise.complete(PlatformError(QStringLiteral("tesseract"), QStringLiteral("The recognizer has stopped.")));
            return promise.future();
        }
    }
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
        const int perModel = std::clamp(engineBudget() / int(earlyModels.size()), 1, kMaxSlots);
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

void TesseractRecognizer::setThreadBudget(int engines)
{
    m_threadBudget = std::max(0, engines);
}

int TesseractRecognizer::engineBudget() const
{
    const int fixed = m_threadBudget.load();
    return fixed > 0 ? std::min(fixed, kMaxThreads) : threadBudget();
}

int TesseractRecognizer::threadBudget()
{
    // Engines beyond the free processors only wait for them; on a busy machine kMinThreads still read.
    return std::clamp(freeProcessors(), kMinThreads, kMaxThreads);
}

bool TesseractRecognizer::looksLikeHangul(const QImage &gray, const std::vector<std::pair<int, int>> &inkRuns)
{
    // Measured on rendered and screen text: 47-55 percent on Hangul, Han and Kana, 60-85 on most Latin, Cyrillic
    // and Arabic text; a wrong guess only costs the early reading.
    qint64 middle = 0;
    qint64 all = 0;
    int used = 0;
    for (const auto &[top, bottom] : inkRuns) {
        if (used == kDetectionLines)
            break;
        const int height = bottom - top;
        if (height < kLookLineHeight || top < 0 || bottom > gray.height())
            continue;
        ++used;
        const int from = top + height * 30 / 100;
        const int to = top + height * 75 / 100;
        for (int y = top; y < bottom; ++y) {
            const uchar *row = gray.constScanLine(y);
            qint64 ink = 0;
            for (int x = 0; x < gray.width(); ++x)
                ink += row[x] < 255 - BlockImage::kInk ? 1 : 0;
            all += ink;
            if (y >= from && y < to)
                middle += ink;
        }
    }
    return all > 0 && middle * 100 < all * kHangulMiddleInk;
}

std::vector<std::pair<int, int>> TesseractRecognizer::textRows(const QImage &gray)
{
    // A row holds ink when a pixel stands well apart from the row's background (its median): the faint
    // anti-aliased edges of glyphs that touch between tightly set lines do not count.
    const std::vector<std::pair<int, int>> runs = BlockImage::inkRuns(gray);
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

QImage TesseractRecognizer::blockImage(const QImage &rgb, const TextBlocks::Block &block, int unit)
{
    // Rules and cursor blocks go before the stretch, which they would set the darkness of; what the stretch turns
    // into a cursor block or an icon goes after it.
    QImage image = BlockImage::groundDistance(rgb, block.text, block.cell, kBlockMargin * unit, unit);
    image = BlockImage::normalised(BlockImage::withoutCursorBlocks(BlockImage::withoutRules(std::move(image), unit), unit));
    return BlockImage::withoutPictures(BlockImage::withoutCursorBlocks(std::move(image), unit), unit);
}

QImage TesseractRecognizer::detectionSample(const QImage &gray, const std::vector<std::pair<int, int>> &lines, int count)
{
    const int n = int(lines.size());
    if (n <= count || count < 2)
        return gray;
    // The chosen lines, each with its half of the gaps around it, one under the other.
    std::vector<std::pair<int, int>> strips;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        const int line = int(std::lround(double(i) * (n - 1) / (count - 1)));
        const int top = line == 0 ? 0 : (lines[size_t(line - 1)].second + lines[size_t(line)].first) / 2;
        const int bottom = line + 1 == n ? gray.height() : (lines[size_t(line)].second + lines[size_t(line + 1)].first) / 2;
        strips.emplace_back(top, bottom);
        height += bottom - top;
    }
    QImage sample(gray.width(), height, QImage::Format_Grayscale8);
    int y = 0;
    for (const auto &[top, bottom] : strips) {
        for (int row = top; row < bottom; ++row, ++y)
            std::copy_n(gray.constScanLine(row), gray.width(), sample.scanLine(y));
    }
    return sample;
}

QImage TesseractRecognizer::padded(const QImage &gray, const QRect &block, int margin)
{
    return BlockImage::cut(gray, block, block, margin);
}

TesseractRecognizer::Pending TesseractRecognizer::startReading(const QString &model, const Layout &layout,
                                                               int spread, int engines, int margin)
{
    // The model reads every block, the larger ones in bands (as many as `spread` engines would share, each block
    // its share of them by its area), over at most `engines` engines of its own, no more than there are bands;
    // only over those already loaded when the first is (the others load meanwhile, one at a time, for later
    // requests).
    spread = std::clamp(spread, 1, kMaxSlots);
    qint64 total = 0;
    for (const Block &block : layout.blocks)
        total += qint64(block.image.width()) * block.image.height();
    std::vector<std::vector<LineBands::Span>> bandsOf;
    size_t parts = 0;
    for (const Block &block : layout.blocks) {
        const qint64 area = qint64(block.image.width()) * block.image.height();
        // Bands of a few lines at least: each band costs a page analysis of its own, and a short block cut into
        // lines is read worse (a picture beside two lines, cut in halves, reads as letters).
        const int lineCount = int(std::max(block.lines.size(), block.gapLines.size()));
        const int share = int(std::lround(double(spread) * double(area) / double(std::max<qint64>(1, total))));
        const int perBand = RouteChoice::isLatinModel(model) ? kLatinLinesPerBand : kLinesPerBand;
        const int maxBands = std::clamp(std::min(share, lineCount / perBand), 1, kMaxSlots);
        bandsOf.push_back(
            LineBands::forModel(model, block.layoutLines, block.gapLines, block.inkRuns, block.image.height(), maxBands));
        parts += bandsOf.back().size();
    }
    int threads = std::clamp(std::min<int>(engines, int(std::max<size_t>(1, parts))), 1, kMaxSlots);
    if (m_engines.isLoaded(model, 0)) {
        int loaded = 1;
        while (loaded < threads && m_engines.isLoaded(model, loaded))
            ++loaded;
        for (int slot = loaded; slot < threads; ++slot)
            m_engines.engine(model, slot).load();
        threads = loaded;
    }
    Pending pending{model, {}, std::make_shared<std::atomic<bool>>(false)};
    int slot = 0;
    for (size_t b = 0; b < layout.blocks.size(); ++b) {
        const Block &block = layout.blocks[b];
        const QImage &image = block.image;
        const std::vector<LineBands::Span> &rows = bandsOf[b];
        for (const auto &[top, bottom] : rows) {
            const bool whole = rows.size() == 1;
            const QImage piece = whole ? image : padded(image, QRect(0, top, image.width(), bottom - top), margin);
            Pending::Part part;
            // A band is read as a block, also when it holds one line: read as a single line, a line in a field's
            // frame picks up the frame as letters.
            part.output = m_engines.engine(model, slot).recognize(piece, pending.cancelled);
            part.block = b;
            part.top = top;
            part.bottom = bottom;
            part.offset = whole ? 0 : top - margin;
            pending.parts.push_back(std::move(part));
            slot = (slot + 1) % threads;
        }
    }
    return pending;
}

std::vector<LineBands::Span> TesseractRecognizer::linesIn(const Block &block, int top, int bottom)
{
    std::vector<LineBands::Span> result;
    for (const LineBands::Span &line : block.lines) {
        const int middle = (line.first + line.second) / 2;
        if (middle >= top && middle < bottom)
            result.push_back(line);
    }
    return result;
}

TesseractRecognizer::Reading TesseractRecognizer::collect(Pending &pending, const Layout *layout, int margin)
{
    Reading reading{pending.model, {}};
    reading.output.ok = true;
    reading.output.text.model = pending.model;
    float sum = 0.0f;
    const bool byLayout = LineBands::cutsAtLayoutLines(pending.model);
    for (Pending::Part &part : pending.parts) {
        TesseractEngine::Output output = part.output.get();
        if (!output.ok) {
            reading.output.ok = false;
            reading.output.error = output.error;
            continue;
        }
        // Each line at the row of the block it was read from, so that lines read again fall into place.
        std::vector<std::pair<int, RecognizedText::Line>> lines;
        int row = part.top;
        for (size_t i = 0; i < output.text.lines.size(); ++i) {
            const auto &[top, bottom] = i < output.lineRows.size() ? output.lineRows[i] : std::pair{-1, -1};
            if (top >= 0 && bottom > top)
                row = part.offset + (top + bottom) / 2;
            if (layout && layout->enlargeUnsure && top >= 0 && bottom > top && !pending.cancelled->load() &&
                output.text.lines[i].confidence * 100.0f < kSureLine) {
                TesseractEngine::Output again = readLineAlone(pending.model, layout->blocks[part.block],
                                                              part.offset + top, part.offset + bottom, margin, 2);
                if (again.ok && again.text.lines.size() == 1 &&
                    again.text.lines.front().confidence > output.text.lines[i].confidence)
                    output.text.lines[i] = std::move(again.text.lines.front());
            }
            lines.emplace_back(row, std::move(output.text.lines[i]));
        }
        if (layout && byLayout && !pending.cancelled->load())
            rereadMissing(pending.model, layout->blocks[part.block], part.top, part.bottom, part.offset, output, margin,
                          lines);
        std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto &[_, line] : lines) {
            sum += line.confidence * 100.0f;
            reading.output.text.lines.push_back(std::move(line));
        }
    }
    pending.parts.clear();
    if (!reading.output.text.lines.empty())
        reading.output.meanConfidence = sum / float(reading.output.text.lines.size());
    return reading;
}

TesseractEngine::Output TesseractRecognizer::readLineAlone(const QString &model, const Block &block, int top,
                                                           int bottom, int margin, int scale)
{
    const int room = (bottom - top) / 4;
    const int from = std::max(0, top - room);
    const int to = std::min(block.image.height(), bottom + room);
    if (to <= from)
        return {};
    const QImage piece = enlarged(padded(block.image, QRect(0, from, block.image.width(), to - from), margin), scale);
    return m_engines.engine(model, 0).recognize(piece, nullptr, TesseractEngine::Segmentation::SingleLine).get();
}

void TesseractRecognizer::rereadMissing(const QString &model, const Block &block, int bandTop, int bandBottom,
                                        int offset, const TesseractEngine::Output &output, int margin,
                                        std::vector<std::pair<int, RecognizedText::Line>> &lines)
{
    // Every line the layout found in the band must be in its reading; one that is not (read as part of a frame,
    // or skipped) is read on its own.
    for (const LineBands::Span &line : linesIn(block, bandTop, bandBottom)) {
        if (LineBands::isTall(line, block.lines))
            continue;
        const int middle = (line.first + line.second) / 2;
        bool known = true;
        bool found = false;
        for (const auto &[top, bottom] : output.lineRows) {
            known = known && top >= 0 && bottom > top;
            found = found || (offset + top <= middle && middle < offset + bottom);
        }
        if (!known || found || BlockImage::inkFill(block.image, line) > kSolidFill)
            continue;
        TesseractEngine::Output again = readLineAlone(model, block, line.first, line.second, margin, 1);
        if (!again.ok)
            continue;
        for (RecognizedText::Line &l : again.text.lines) {
            if (l.confidence * 100.0f >= kRereadConfidence && lettersAndDigits(l.text) >= kRereadCharacters) {
                qCDebug(lcOcr) << "line at row" << middle << "was missing from its band; read on its own";
                lines.emplace_back(middle, std::move(l));
            }
        }
    }
}

Result<RecognizedText> TesseractRecognizer::route(const QImage &image, std::vector<std::function<void()>> &leftovers)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return RecognizedText{};
    QElapsedTimer timer;
    timer.start();
    const int engines = engineBudget(); // only how many engines share the bands, never where they are cut
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int lineHeight = textLineHeight(gray);
    const bool largeText = lineHeight >= kLargeText;
    int scale = largeText ? 1 : recognitionScale(gray.size());
    int margin = kBlockMargin * scale;
    // The blocks of the picture enlarged `s` times: found by brightness, each read by its pixels' distance from its
    // own ground colour, with a margin of its own surroundings, at full contrast, without cursor blocks and icons.
    auto prepare = [&gray, &image, lineHeight](int s) {
        const QImage forReading = enlarged(gray, s);
        QImage colour = image.convertToFormat(QImage::Format_RGB888);
        if (s > 1)
            colour = colour.scaled(colour.size() * s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB888);
        Layout prepared;
        prepared.enlargeUnsure = s == 1 && lineHeight >= kLargeText && lineHeight < kEnlargeUnsure;
        for (const TextBlocks::Block &found : TextBlocks::find(forReading, s)) {
            Block b;
            b.image = blockImage(colour, found, s);
            b.inkRuns = BlockImage::inkRuns(b.image);
            b.gapLines = textRows(b.image);
            prepared.blocks.push_back(std::move(b));
        }
        return prepared;
    };
    Layout layout = prepare(scale);
    if (layout.blocks.empty())
        return RecognizedText{}; // nothing but uniform areas

    QString fixed;
    {
        std::lock_guard lock(m_mutex);
        fixed = m_fixedModel;
    }

    auto largestBlock = [&layout] {
        const Block *largest = &layout.blocks.front();
        for (const Block &block : layout.blocks) {
            if (qint64(block.image.width()) * block.image.height() > qint64(largest->image.width()) * largest->image.height())
                largest = &block;
        }
        return largest;
    };
    // The reading that starts before detection answers: Korean when the sample's ink spreads over the whole height
    // of its lines as Hangul's does, else Latin. Hangul is read enlarged however large (see below), so it is
    // prepared so at once.
    bool looksHangul = false;
    if (fixed.isEmpty()) {
        const Block *largest = largestBlock();
        looksHangul = looksLikeHangul(largest->image, largest->inkRuns);
        if (looksHangul && largeText && recognitionScale(gray.size()) > 1) {
            Layout enlargedLayout = prepare(recognitionScale(gray.size()));
            if (!enlargedLayout.blocks.empty()) {
                layout = std::move(enlargedLayout);
                scale = recognitionScale(gray.size());
                margin = kBlockMargin * scale;
            }
        }
    }

    // Detection looks at a sample, a few lines from the top to the bottom of the largest block, at its own scale
    // (2x for a small capture), while layout analysis finds the lines of every block.
    std::future<TesseractEngine::Detection> detecting;
    if (fixed.isEmpty()) {
        const Block *largest = largestBlock();
        QImage sample = detectionSample(largest->image, largest->gapLines, kDetectionLines);
        const qreal factor = qreal(detectionScale(sample.size() / scale)) / scale;
        if (factor > 1.0)
            sample = sample.scaled((QSizeF(sample.size()) * factor).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
        detecting = m_engines.engine(kDetectionModel).detectScript(sample);
    }
    std::vector<std::future<std::optional<std::vector<std::pair<int, int>>>>> analysing;
    for (const Block &block : layout.blocks)
        analysing.push_back(m_engines.engine(kLayoutEngine).analyseLayout(block.image));
    // The Latin model (or the Korean one, for what looks like Hangul) starts reading meanwhile, in bands cut at the
    // blank gaps between lines, and detection keeps or cancels its reading. Lines set too tightly for blank gaps
    // between them (one block whose runs of ink rows would make bands that the gaps do not) are cut at the
    // layout's lines instead, which come soon: read as one band, they would take one engine as long as a process
    // reading them alone, and cost no less.
    const QString speculativeModel = looksHangul ? kKoreanModel : kLatinModel;
    std::optional<Pending> speculative;
    auto startSpeculative = [&] {
        speculative = startReading(speculativeModel, layout, kSpeculativeThreads, std::min(engines, kSpeculativeThreads),
                                   margin);
    };
    const int perBand = RouteChoice::isLatinModel(speculativeModel) ? kLatinLinesPerBand : kLinesPerBand;
    const bool tightLines = layout.blocks.size() == 1 &&
                            int(layout.blocks.front().gapLines.size()) < 2 * perBand &&
                            int(layout.blocks.front().inkRuns.size()) >= 2 * perBand;
    if (fixed.isEmpty() && !tightLines)
        startSpeculative();
    auto dropSpeculative = [&] {
        if (!speculative)
            return;
        speculative->cancelled->store(true);
        leftovers.push_back([this, p = std::make_shared<Pending>(std::move(*speculative))] { collect(*p); });
        speculative.reset();
    };
    bool layoutFound = true; // false when the layout engine could not start: the gaps alone cut then
    bool anyLayoutLine = false;
    auto takeLayout = [&] {
        layoutFound = true;
        anyLayoutLine = false;
        for (size_t i = 0; i < layout.blocks.size(); ++i) {
            std::optional<std::vector<std::pair<int, int>>> lines = analysing[i].get();
            layoutFound = layoutFound && lines.has_value();
            Block &block = layout.blocks[i];
            if (lines)
                block.layoutLines = std::move(*lines);
            block.lines = LineBands::textLines(block.layoutLines, block.inkRuns);
            anyLayoutLine = anyLayoutLine || !block.layoutLines.empty();
        }
    };
    takeLayout();
    qCDebug(lcOcr) << "layout of" << layout.blocks.size() << "blocks after" << timer.elapsed() << "ms";
    if (fixed.isEmpty() && tightLines && !(layoutFound && !anyLayoutLine))
        startSpeculative();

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
        if (models.isEmpty())
            return;
        const int count = std::max<int>(1, int(models.size()));
        std::vector<Pending> pending;
        for (const QString &model : models) {
            tried.append(model);
            pending.push_back(startReading(model, layout, kBandSpread / count, std::max(1, engines / count), margin));
        }
        for (Pending &p : pending)
            consider(collect(p, &layout, margin));
    };
    auto choices = [&] {
        std::vector<RouteChoice::Reading> all;
        for (const Reading &r : readings)
            all.push_back(choiceOf(r.model, r.output));
        return all;
    };
    auto bestIndex = [&] { return RouteChoice::best(choices(), detection); };
    auto finish = [&]() -> Result<RecognizedText> {
        const int kept = bestIndex();
        if (kept < 0)
            return PlatformError(QStringLiteral("tesseract"),
                                 firstError.isEmpty() ? QStringLiteral("No recognition engine could start.")
                                                      : firstError);
        const Reading &best = readings[size_t(kept)];
        qCDebug(lcOcr) << "read with" << best.model << "confidence" << best.output.meanConfidence << "lines"
                       << best.output.text.lines.size() << "in" << timer.elapsed() << "ms, of" << tried;
        return best.output.text;
    };

    if (!fixed.isEmpty()) {
        readAll({fixed});
        return finish();
    }
    if (layoutFound && !anyLayoutLine) {
        // No model finds a line where the layout analysis, which they all share, finds none.
        dropSpeculative();
        leftovers.push_back([f = std::make_shared<std::future<TesseractEngine::Detection>>(std::move(detecting))] {
            f->wait();
        });
        return RecognizedText{};
    }

    // Detection decides which models read first: the script's own, or the Korean and the Latin ones when it
    // found no script for sure; the first readings decide what reads next.
    const TesseractEngine::Detection detected = detecting.get();
    if (detected.ok)
        detection = RouteChoice::Detection{detected.script, detected.scriptConfidence};
    qCDebug(lcOcr) << "script" << (detected.ok ? detected.script : QStringLiteral("not found"))
                   << detected.scriptConfidence << "after" << timer.elapsed() << "ms";
    // Large text of another script than Latin (Hangul, Han, ...) reads better enlarged, as small text does; other
    // large text is read as it is (also when it was enlarged because it looked like Hangul).
    const bool latinScript = detection && RouteChoice::modelsForScript(detection->script).contains(kLatinModel);
    if (largeText) {
        const int wanted = detection && !latinScript ? recognitionScale(gray.size()) : 1;
        if (wanted != scale) {
            dropSpeculative();
            Layout rescaled = prepare(wanted);
            if (!rescaled.blocks.empty()) {
                layout = std::move(rescaled);
                scale = wanted;
                margin = kBlockMargin * scale;
                analysing.clear();
                for (const Block &block : layout.blocks)
                    analysing.push_back(m_engines.engine(kLayoutEngine).analyseLayout(block.image));
                takeLayout();
            }
        }
    }
    const QStringList first = RouteChoice::earlyKept(detection);
    std::vector<Pending> early;
    for (const QString &model : first) {
        if (speculative && model == speculative->model) {
            early.push_back(std::move(*speculative));
            speculative.reset();
        } else {
            early.push_back(startReading(model, layout, kBandSpread / int(first.size()),
                                         std::max(1, engines / int(first.size())), margin));
        }
    }
    dropSpeculative(); // detection found another script
    std::vector<RouteChoice::Reading> earlyChoices;
    for (Pending &pending : early) {
        Reading reading = collect(pending, &layout, margin);
        tried.append(reading.model);
        if (reading.output.ok)
            earlyChoices.push_back(choiceOf(reading.model, reading.output));
        consider(std::move(reading));
    }
    readAll(RouteChoice::nextModels(detection, earlyChoices));
    const bool anyLines = std::any_of(readings.begin(), readings.end(),
                                      [](const Reading &r) { return !r.output.text.lines.empty(); });
    if (!readings.empty() && !anyLines)
        return RecognizedText{};
    // An unsure reading: the models its confidence and detection still justify (RouteChoice::fallbackModels).
    for (;;) {
        const QStringList more = RouteChoice::fallbackModels(choices(), detection, tried);
        if (more.isEmpty())
            break;
        readAll(more);
    }
    return finish();
}
