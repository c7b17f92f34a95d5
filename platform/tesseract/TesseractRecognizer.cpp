#include "platform/tesseract/TesseractRecognizer.h"

#include "platform/log/Log.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TextBlocks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <future>

namespace {

constexpr qint64 kRecognitionPixelBudget = 4'000'000; // enlarged images stay below this many pixels
constexpr qint64 kDetectionPixelBudget = 6'000'000;
constexpr int kInk = 110;             // a pixel this far from its row's background is ink
constexpr int kDetectionLines = 6;    // script detection looks at the first few lines only
constexpr int kMaxSlots = 4;          // engines per model: more would cost memory for little speed
constexpr int kBlockMargin = 8;       // blank pixels (per unit) around each block handed to an engine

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

TesseractRecognizer::TesseractRecognizer(QString dataPath) : m_dataPath(std::move(dataPath))
{
    if (m_dataPath.isEmpty())
        m_dataPath = systemDataPath();
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

TesseractRecognizer::~TesseractRecognizer()
{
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
            qAddPostRoutine([] { instance->m_pool.waitForDone(); });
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

QStringList TesseractRecognizer::modelsForScript(const QString &script)
{
    // Detection takes Vietnamese for Greek now and then.
    if (script == QLatin1String("Latin") || script == QLatin1String("Greek"))
        return {QStringLiteral("Latin"), QStringLiteral("Vietnamese")};
    if (script == QLatin1String("Cyrillic"))
        return {QStringLiteral("Cyrillic+eng")};
    if (script == QLatin1String("Hangul") || script == QLatin1String("Korean"))
        return {QStringLiteral("kor"), QStringLiteral("kor+eng")};
    if (script == QLatin1String("Arabic"))
        return {QStringLiteral("ara"), QStringLiteral("ara+eng")};
    if (script == QLatin1String("Han"))
        return {QStringLiteral("chi_sim"), QStringLiteral("chi_tra")};
    if (script == QLatin1String("Japanese") || script == QLatin1String("Hiragana") ||
        script == QLatin1String("Katakana"))
        return {QStringLiteral("jpn")};
    if (script == QLatin1String("Devanagari"))
        return {QStringLiteral("hin+eng")};
    if (script == QLatin1String("Thai"))
        return {QStringLiteral("tha+eng")};
    return {};
}

QString TesseractRecognizer::earlyModel()
{
    return QStringLiteral("kor");
}

QStringList TesseractRecognizer::allModels()
{
    return {QStringLiteral("Latin"),   QStringLiteral("Vietnamese"), QStringLiteral("Cyrillic+eng"),
            QStringLiteral("kor"),     QStringLiteral("kor+eng"),    QStringLiteral("jpn"),
            QStringLiteral("chi_sim"), QStringLiteral("chi_tra"),    QStringLiteral("ara"),
            QStringLiteral("ara+eng"), QStringLiteral("hin+eng"),    QStringLiteral("tha+eng")};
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
    });
    return promise.future();
}

TesseractEngine &TesseractRecognizer::engine(const QString &languages, int slot)
{
    std::lock_guard lock(m_mutex);
    std::unique_ptr<TesseractEngine> &engine = m_engines[languages + QLatin1Char('#') + QString::number(slot)];
    if (!engine)
        engine = std::make_unique<TesseractEngine>(m_dataPath, languages);
    return *engine;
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
    const std::vector<std::pair<int, int>> lines = textRows(gray);
    const int count = std::min<int>(std::max(1, maxBands), int(lines.size()));
    if (count <= 1)
        return {{0, gray.height()}};
    std::vector<std::pair<int, int>> result;
    int top = 0;
    for (int band = 0; band < count; ++band) {
        const size_t last = size_t((band + 1) * int(lines.size()) / count) - 1; // the band's last line
        int bottom = gray.height();
        if (band + 1 < count)
            bottom = (lines[last].second + lines[last + 1].first) / 2;
        result.emplace_back(top, bottom);
        top = bottom;
    }
    return result;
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
                                                               int threads)
{
    // The model reads every block, the larger ones in bands, spread over `threads` engines of its own.
    threads = std::clamp(threads, 1, kMaxSlots);
    Pending pending{model, {}, std::make_shared<std::atomic<bool>>(false)};
    qint64 total = 0;
    for (const QImage &block : layout.blocks)
        total += qint64(block.width()) * block.height();
    int slot = 0;
    for (const QImage &block : layout.blocks) {
        const qint64 area = qint64(block.width()) * block.height();
        const int maxBands = std::max<int>(1, int(std::lround(double(threads) * double(area) / double(std::max<qint64>(1, total)))));
        const std::vector<std::pair<int, int>> rows = bands(block, maxBands);
        for (const auto &[top, bottom] : rows) {
            const QImage piece = rows.size() == 1 ? block : block.copy(0, top, block.width(), bottom - top);
            pending.parts.push_back(engine(model, slot).recognize(piece, pending.cancelled));
            slot = (slot + 1) % std::max(1, threads);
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
    const QImage forReading = enlarged(gray, scale);
    Layout layout;
    for (const QRect &block : TextBlocks::find(forReading, scale))
        layout.blocks.push_back(padded(forReading, block, kBlockMargin * scale));
    if (layout.blocks.empty())
        return RecognizedText{}; // nothing but uniform areas

    QString fixed;
    {
        std::lock_guard lock(m_mutex);
        fixed = m_fixedModel;
    }

    std::optional<Reading> best;
    QString firstError;
    QStringList tried;
    bool anyLines = false;
    auto consider = [&](Reading reading) {
        anyLines = anyLines || !reading.output.text.lines.empty();
        if (!reading.output.ok) {
            qCWarning(lcOcr) << "model" << reading.model << "failed:" << reading.output.error;
            if (firstError.isEmpty())
                firstError = reading.output.error;
            return;
        }
        if (!best || reading.output.meanConfidence > best->output.meanConfidence)
            best = std::move(reading);
    };
    auto readAll = [&](const QStringList &models) {
        const int perModel = std::max(1, threadBudget() / std::max<int>(1, int(models.size())));
        std::vector<Pending> pending;
        for (const QString &model : models) {
            tried.append(model);
            pending.push_back(startReading(model, layout, perModel));
        }
        for (Pending &p : pending)
            consider(collect(p));
    };
    auto finish = [&]() -> Result<RecognizedText> {
        if (!best)
            return PlatformError(QStringLiteral("tesseract"),
                                 firstError.isEmpty() ? QStringLiteral("No recognition engine could start.")
                                                      : firstError);
        qCDebug(lcOcr) << "read with" << best->model << "confidence" << best->output.meanConfidence << "lines"
                       << best->output.text.lines.size() << "in" << timer.elapsed() << "ms";
        return best->output.text;
    };

    if (!fixed.isEmpty()) {
        readAll({fixed});
        return finish();
    }

    // A sample, the first lines of the largest block, is looked at twice at once: by script detection and by the
    // Korean model, whose sure reading settles the question early (detection often misses Hangul, and other
    // scripts read by the Korean model come out far below that confidence).
    const QImage *largest = &layout.blocks.front();
    for (const QImage &block : layout.blocks) {
        if (qint64(block.width()) * block.height() > qint64(largest->width()) * largest->height())
            largest = &block;
    }
    Layout sample{{*largest}};
    const std::vector<std::pair<int, int>> lines = textRows(*largest);
    if (int(lines.size()) > kDetectionLines) {
        const int bottom = std::min(largest->height(), (lines[kDetectionLines - 1].second + lines[kDetectionLines].first) / 2);
        sample.blocks.front() = largest->copy(0, 0, largest->width(), bottom);
    }
    const bool sampleIsAll = layout.blocks.size() == 1 && sample.blocks.front().size() == largest->size();

    // The sample is at the reading scale; detection wants its own (3x for a small capture).
    QImage forDetection = sample.blocks.front();
    const qreal factor = qreal(detectionScale(forDetection.size() / scale)) / scale;
    if (factor > 1.0)
        forDetection = forDetection
                           .scaled((QSizeF(forDetection.size()) * factor).toSize(), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_Grayscale8);
    std::future<TesseractEngine::Detection> detecting = engine(QStringLiteral("osd")).detectScript(forDetection);
    const QString koreanModel = earlyModel();
    Pending koreanSample = startReading(koreanModel, sample, threadBudget());
    Reading korean = collect(koreanSample);
    const bool koreanSure = korean.output.ok && korean.output.meanConfidence >= kSureKorean;
    if (koreanSure) {
        leftovers.push_back([f = std::make_shared<std::future<TesseractEngine::Detection>>(std::move(detecting))] {
            f->wait();
        });
        if (sampleIsAll) {
            consider(std::move(korean));
        } else {
            readAll({koreanModel});
        }
        return finish();
    }
    const bool sampleHasLines = !korean.output.text.lines.empty();
    if (sampleIsAll) {
        tried.append(koreanModel);
        consider(std::move(korean));
    }

    const TesseractEngine::Detection detection = detecting.get();
    qCDebug(lcOcr) << "script" << (detection.ok ? detection.script : QStringLiteral("not found"))
                   << detection.scriptConfidence << "after" << timer.elapsed() << "ms";
    // The models share Tesseract's layout analysis: when one of them finds no line, none of the others will.
    if (korean.output.ok && !sampleHasLines && sampleIsAll)
        return RecognizedText{};

    QStringList models;
    for (const QString &model : detection.ok ? modelsForScript(detection.script) : QStringList{QStringLiteral("Latin")}) {
        if (!tried.contains(model))
            models.append(model);
    }
    if (models.isEmpty() && !detection.ok)
        models.append(QStringLiteral("Latin"));
    readAll(models);
    if (best && !anyLines)
        return RecognizedText{};
    if (!best || best->output.meanConfidence < kUnsureConfidence) {
        QStringList others;
        for (const QString &model : allModels()) {
            if (!tried.contains(model))
                others.append(model);
        }
        readAll(others);
    }
    return finish();
}
