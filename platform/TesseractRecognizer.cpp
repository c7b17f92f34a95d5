#include "platform/TesseractRecognizer.h"

#include "platform/Log.h"
#include "platform/TesseractEngine.h"

#include <QDir>
#include <QElapsedTimer>

#include <QThread>

#include <algorithm>
#include <future>

namespace {

constexpr qint64 kRecognitionPixelBudget = 4'000'000; // enlarged images stay below this many pixels
constexpr qint64 kDetectionPixelBudget = 6'000'000;
constexpr int kContrast = 60;         // a row whose darkest and lightest pixels differ less than this is blank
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
    static std::mutex mutex;
    static std::shared_ptr<TesseractRecognizer> instance;
    std::lock_guard lock(mutex);
    if (!instance)
        instance = std::make_shared<TesseractRecognizer>();
    return instance;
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

QStringList TesseractRecognizer::fallbackModels()
{
    return {QStringLiteral("Latin"), QStringLiteral("kor")};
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
    m_pool.start([this, promise, copy]() { promise.complete(route(copy)); });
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
        const uchar *row = gray.constScanLine(y);
        const auto [lo, hi] = std::minmax_element(row, row + gray.width());
        const bool ink = int(*hi) - int(*lo) >= kContrast;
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

std::vector<TesseractRecognizer::Reading> TesseractRecognizer::readAll(const QStringList &models, const QImage &image)
{
    if (models.isEmpty())
        return {};
    // Each model reads the image in bands, each band on an engine of its own, all at once.
    const int perModel = std::max(1, threadBudget() / int(models.size()));
    const std::vector<std::pair<int, int>> rows = bands(image, perModel);
    std::vector<QImage> pieces;
    for (const auto &[top, bottom] : rows)
        pieces.push_back(rows.size() == 1 ? image : image.copy(0, top, image.width(), bottom - top));

    std::vector<std::vector<std::future<TesseractEngine::Output>>> pending(size_t(models.size()));
    for (qsizetype m = 0; m < models.size(); ++m) {
        for (size_t b = 0; b < pieces.size(); ++b)
            pending[size_t(m)].push_back(engine(models[m], int(b)).recognize(pieces[b]));
    }
    std::vector<Reading> readings;
    for (qsizetype m = 0; m < models.size(); ++m) {
        Reading reading{models[m], {}};
        reading.output.ok = true;
        reading.output.text.model = models[m];
        float sum = 0.0f;
        for (auto &future : pending[size_t(m)]) {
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
        if (!reading.output.text.lines.empty())
            reading.output.meanConfidence = sum / float(reading.output.text.lines.size());
        readings.push_back(std::move(reading));
    }
    return readings;
}

Result<RecognizedText> TesseractRecognizer::route(const QImage &image)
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
    auto consider = [&](std::vector<Reading> readings) {
        for (Reading &reading : readings) {
            tried.append(reading.model);
            anyLines = anyLines || !reading.output.text.lines.empty();
            if (!reading.output.ok) {
                qCWarning(lcOcr) << "model" << reading.model << "failed:" << reading.output.error;
                if (firstError.isEmpty())
                    firstError = reading.output.error;
                continue;
            }
            if (!best || reading.output.meanConfidence > best->output.meanConfidence)
                best = std::move(reading);
        }
    };
    auto sure = [&] { return best && best->output.meanConfidence >= kUnsureConfidence; };

    if (!fixed.isEmpty()) {
        consider(readAll({fixed}, forReading));
    } else {
        // Detection looks at the first lines only: enough characters, at a fraction of the cost on a large image.
        const std::vector<std::pair<int, int>> lines = textRows(gray);
        QImage sample = gray;
        if (int(lines.size()) > kDetectionLines) {
            const int bottom = std::min(gray.height(), lines[kDetectionLines].first);
            sample = gray.copy(0, 0, gray.width(), bottom);
        }
        const QImage forDetection = enlarged(sample, detectionScale(sample.size()));
        const TesseractEngine::Detection detection = engine(QStringLiteral("osd")).detectScript(forDetection).get();
        QStringList models = detection.ok ? modelsForScript(detection.script) : QStringList();
        qCDebug(lcOcr) << "script" << (detection.ok ? detection.script : QStringLiteral("not found"))
                       << detection.scriptConfidence << "after" << timer.elapsed() << "ms";
        const bool known = !models.isEmpty();
        if (!known)
            models = fallbackModels();
        consider(readAll(models, forReading));
        // The models share Tesseract's layout analysis: when none of them finds a line, none of the others will.
        if (best && !anyLines)
            return RecognizedText{};
        if (!sure()) {
            QStringList others;
            for (const QString &model : allModels()) {
                if (!tried.contains(model))
                    others.append(model);
            }
            consider(readAll(others, forReading));
        }
    }

    if (!best)
        return PlatformError(QStringLiteral("tesseract"), firstError.isEmpty()
                                                               ? QStringLiteral("No recognition engine could start.")
                                                               : firstError);
    qCDebug(lcOcr) << "read with" << best->model << "confidence" << best->output.meanConfidence << "lines"
                   << best->output.text.lines.size() << "in" << timer.elapsed() << "ms";
    return best->output.text;
}
