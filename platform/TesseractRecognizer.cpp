#include "platform/TesseractRecognizer.h"

#include "platform/Log.h"
#include "platform/TesseractEngine.h"

#include <QDir>
#include <QElapsedTimer>

#include <future>

namespace {

constexpr qint64 kRecognitionPixelBudget = 4'000'000; // enlarged images stay below this many pixels
constexpr qint64 kDetectionPixelBudget = 6'000'000;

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
    if (script == QLatin1String("Latin"))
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

TesseractEngine &TesseractRecognizer::engine(const QString &languages)
{
    std::lock_guard lock(m_mutex);
    std::unique_ptr<TesseractEngine> &slot = m_engines[languages];
    if (!slot)
        slot = std::make_unique<TesseractEngine>(m_dataPath, languages);
    return *slot;
}

std::vector<TesseractRecognizer::Reading> TesseractRecognizer::readAll(const QStringList &models, const QImage &image)
{
    std::vector<std::future<TesseractEngine::Output>> pending;
    pending.reserve(size_t(models.size()));
    for (const QString &model : models)
        pending.push_back(engine(model).recognize(image));
    std::vector<Reading> readings;
    for (qsizetype i = 0; i < models.size(); ++i)
        readings.push_back({models[i], pending[size_t(i)].get()});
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
    auto consider = [&](std::vector<Reading> readings) {
        for (Reading &reading : readings) {
            tried.append(reading.model);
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
        const QImage forDetection = enlarged(gray, detectionScale(gray.size()));
        const TesseractEngine::Detection detection = engine(QStringLiteral("osd")).detectScript(forDetection).get();
        const QStringList models = detection.ok ? modelsForScript(detection.script) : QStringList();
        qCDebug(lcOcr) << "script" << (detection.ok ? detection.script : QStringLiteral("not found"))
                       << detection.scriptConfidence << "after" << timer.elapsed() << "ms";
        if (!models.isEmpty()) {
            consider(readAll(models, forReading));
        } else {
            // No script found: read with the Latin model first; an image in which it finds no line has no text.
            consider(readAll({allModels().first()}, forReading));
            if (best && best->output.text.lines.empty())
                return best->output.text;
        }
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
