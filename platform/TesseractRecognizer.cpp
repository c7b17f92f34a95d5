#include "platform/TesseractRecognizer.h"

#include "platform/Log.h"
#include "platform/TesseractEngine.h"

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

QStringList TesseractRecognizer::earlyModels()
{
    return {QStringLiteral("kor"), QStringLiteral("Latin")};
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
    // good part of a line's height separates two lines.
    std::vector<int> heights;
    for (const auto &[top, bottom] : runs)
        heights.push_back(bottom - top);
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    const int minimumGap = std::max(4, heights[heights.size() / 2] * 3 / 10);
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

TesseractRecognizer::Pending TesseractRecognizer::startReading(const QString &model, const QImage &image,
                                                               int maxBands)
{
    // The model reads the image in bands, each band on an engine of its own, all at once.
    Pending pending{model, {}};
    const std::vector<std::pair<int, int>> rows = bands(image, maxBands);
    for (size_t b = 0; b < rows.size(); ++b) {
        const auto [top, bottom] = rows[b];
        const QImage piece = rows.size() == 1 ? image : image.copy(0, top, image.width(), bottom - top);
        pending.parts.push_back(engine(model, int(b)).recognize(piece));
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
    const QImage forReading = enlarged(gray, recognitionScale(gray.size()));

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
            pending.push_back(startReading(model, forReading, perModel));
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

    // Three things start at once: script detection on the first lines, and the readings of the two models that
    // detection serves worst or is needed least for: Korean (Hangul often goes undetected) and Latin.
    const std::vector<std::pair<int, int>> lines = textRows(gray);
    QImage sample = gray;
    if (int(lines.size()) > kDetectionLines)
        sample = gray.copy(0, 0, gray.width(), std::min(gray.height(), lines[kDetectionLines].first));
    std::future<TesseractEngine::Detection> detecting =
        engine(QStringLiteral("osd")).detectScript(enlarged(sample, detectionScale(sample.size())));
    const QStringList early = earlyModels();
    const int perModel = std::max(1, threadBudget() / int(early.size()));
    std::vector<Pending> started;
    for (const QString &model : early) {
        tried.append(model);
        started.push_back(startReading(model, forReading, perModel));
    }

    // A Korean reading that sure of itself is taken at once: other scripts read by the Korean model come out
    // far below it.
    Reading korean = collect(started.front());
    const bool koreanSure = korean.output.ok && korean.output.meanConfidence >= kSureKorean;
    consider(std::move(korean));
    if (koreanSure) {
        for (size_t i = 1; i < started.size(); ++i) {
            for (auto &part : started[i].parts)
                leftovers.push_back([f = std::make_shared<std::future<TesseractEngine::Output>>(std::move(part))] {
                    f->wait();
                });
        }
        leftovers.push_back([f = std::make_shared<std::future<TesseractEngine::Detection>>(std::move(detecting))] {
            f->wait();
        });
        return finish();
    }
    for (size_t i = 1; i < started.size(); ++i)
        consider(collect(started[i]));

    const TesseractEngine::Detection detection = detecting.get();
    qCDebug(lcOcr) << "script" << (detection.ok ? detection.script : QStringLiteral("not found"))
                   << detection.scriptConfidence << "after" << timer.elapsed() << "ms";
    // The models share Tesseract's layout analysis: when none of them finds a line, none of the others will.
    if (best && !anyLines)
        return RecognizedText{};

    QStringList models;
    for (const QString &model : detection.ok ? modelsForScript(detection.script) : QStringList()) {
        if (!tried.contains(model))
            models.append(model);
    }
    readAll(models);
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
