#include "platform/tesseract/TesseractEngine.h"

#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <mutex>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace {

struct TextDeleter {
    void operator()(char *text) const { delete[] text; }
};
using TessText = std::unique_ptr<char, TextDeleter>;

void setImage(tesseract::TessBaseAPI &api, const QImage &image)
{
    const int bytesPerPixel = image.format() == QImage::Format_Grayscale8 ? 1 : 3;
    api.SetImage(image.constBits(), image.width(), image.height(), bytesPerPixel, int(image.bytesPerLine()));
    api.SetSourceResolution(150);
}

// Tesseract keeps some parameters process-wide ("debug_file" among them): they are set once, before the first
// engine's thread starts, and never again while engines run.
void setProcessWideParameters()
{
    static std::once_flag once;
    std::call_once(once, [] {
        tesseract::TessBaseAPI api;
        api.SetVariable("debug_file", "/dev/null");
    });
}

// A model file at least this large has its later engines load it without its word dictionary (see leanModel()).
constexpr qint64 kSharedFrom = 8 * 1024 * 1024;
// The index of the LSTM word dictionary in a model file's table of parts.
constexpr quint32 kLstmWordDawg = 19;

// The loading state the engines of the process share, guarded by one mutex: engines load one at a time.
struct Models {
    std::mutex mutex;
    std::map<QString, int> loaded;      // engines loaded per large model, holding its word dictionary
    std::map<QString, QByteArray> lean; // large models without their word dictionary
    // While an engine loads a large model without its dictionary: the file and what to hand Tesseract for it.
    QString leanFile;
    const QByteArray *leanData = nullptr;
};

Models &sharedModels()
{
    static Models *shared = new Models; // never destroyed: engines may end after static destruction begins
    return *shared;
}

// How Tesseract reads a model file: the lean copy of the one being loaded without its dictionary, any other
// file as it is. Called while the loading mutex is held.
bool readModel(const char *filename, std::vector<char> *data)
{
    const Models &shared = sharedModels();
    const QString file = QFileInfo(QString::fromLocal8Bit(filename)).absoluteFilePath();
    if (shared.leanData && file == shared.leanFile) {
        data->assign(shared.leanData->begin(), shared.leanData->end());
        return true;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    data->resize(size_t(in.size()));
    return in.read(data->data(), qint64(data->size())) == qint64(data->size());
}

// A model file as Tesseract reads it: a count of parts, a table of their offsets (-1: absent), then the parts.
// The same file without its word dictionary, or nothing when the file cannot be read.
std::optional<QByteArray> leanModel(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    quint32 count = 0;
    if (in.read(reinterpret_cast<char *>(&count), sizeof count) != sizeof count || count == 0 || count > 1000)
        return std::nullopt;
    std::vector<qint64> offsets(count);
    const qint64 tableBytes = qint64(count * sizeof(qint64));
    if (in.read(reinterpret_cast<char *>(offsets.data()), tableBytes) != tableBytes)
        return std::nullopt;
    std::vector<QByteArray> parts(count);
    for (quint32 i = 0; i < count; ++i) {
        if (offsets[i] < 0 || i == kLstmWordDawg)
            continue;
        qint64 end = in.size();
        for (quint32 j = i + 1; j < count; ++j) {
            if (offsets[j] >= 0) {
                end = offsets[j];
                break;
            }
        }
        if (!in.seek(offsets[i]) || end < offsets[i])
            return std::nullopt;
        parts[i] = in.read(end - offsets[i]);
        if (parts[i].size() != end - offsets[i])
            return std::nullopt;
    }
    QByteArray lean(reinterpret_cast<const char *>(&count), sizeof count);
    std::vector<qint64> leanOffsets(count, -1);
    qint64 at = qint64(sizeof count) + tableBytes;
    for (quint32 i = 0; i < count; ++i) {
        if (offsets[i] < 0 || i == kLstmWordDawg)
            continue;
        leanOffsets[i] = at;
        at += parts[i].size();
    }
    lean.append(reinterpret_cast<const char *>(leanOffsets.data()), tableBytes);
    for (const QByteArray &part : parts)
        lean.append(part);
    return lean;
}

} // namespace

TesseractEngine::TesseractEngine(QString dataPath, QString languages)
    : m_dataPath(std::move(dataPath)), m_languages(std::move(languages)),
      m_thread((setProcessWideParameters(), std::thread([this] { run(); })))
{
}

TesseractEngine::~TesseractEngine()
{
    std::deque<std::function<void()>> dropped; // jobs not started: nobody waits for them any more
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool TesseractEngine::isLoaded() const
{
    return m_loaded.load();
}

bool TesseractEngine::isBusy() const
{
    std::lock_guard lock(m_mutex);
    return m_running || !m_jobs.empty();
}

void TesseractEngine::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void TesseractEngine::run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                break; // stopping, and nothing is left to do
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = true;
        }
        job();
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    if (m_api) {
        std::lock_guard lock(sharedModels().mutex);
        m_api->End();
        m_api.reset();
        if (m_sharesDictionary)
            --sharedModels().loaded[m_languages];
    }
}

bool TesseractEngine::ensureLoaded()
{
    if (m_api)
        return true;
    if (m_loadError)
        return false;
    // Every model of the set must be there: Tesseract would otherwise go on quietly with the others.
    const QStringList models = m_languages.split(QLatin1Char('+'));
    for (const QString &model : models) {
        const QString file = m_dataPath + QLatin1Char('/') + model + QStringLiteral(".traineddata");
        if (!QFileInfo::exists(file)) {
            m_loadError = QStringLiteral("The language data \"%1\" is not installed (%2).").arg(model, file);
            return false;
        }
    }
    Models &shared = sharedModels();
    std::lock_guard oneAtATime(shared.mutex); // one engine loads at a time (see the class comment)
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    const bool osd = m_languages == QLatin1String("osd");
    const QByteArray path = m_dataPath.toLocal8Bit();
    const QByteArray languages = m_languages.toUtf8();
    const QString file = m_dataPath + QLatin1Char('/') + m_languages + QStringLiteral(".traineddata");
    int status = -1;
    const bool large = !osd && models.size() == 1 && QFileInfo(file).size() >= kSharedFrom;
    if (large && shared.loaded[m_languages] > 0) {
        // A large model's word dictionary is most of it, and its engines share it once one has loaded it: while
        // one holds it, a further engine gets the model without it, instead of reading and copying it whole again
        // (more than twice the memory it keeps, for a moment).
        if (!shared.lean.contains(m_languages)) {
            if (std::optional<QByteArray> lean = leanModel(file))
                shared.lean[m_languages] = *lean;
        }
        if (shared.lean.contains(m_languages)) {
            shared.leanFile = QFileInfo(file).absoluteFilePath();
            shared.leanData = &shared.lean[m_languages];
        }
    }
    status = api->Init(path.constData(), 0, languages.constData(),
                       osd ? tesseract::OEM_TESSERACT_ONLY : tesseract::OEM_LSTM_ONLY, nullptr, 0, nullptr, nullptr,
                       false, &readModel);
    shared.leanData = nullptr;
    shared.leanFile.clear();
    if (status == 0 && large) {
        m_sharesDictionary = true;
        ++shared.loaded[m_languages];
    }
    if (status != 0) {
        m_loadError = QStringLiteral("The recognition engine could not start with \"%1\".").arg(m_languages);
        return false;
    }
    if (osd) {
        api->SetPageSegMode(tesseract::PSM_OSD_ONLY);
        api->SetVariable("min_characters_to_try", "10");
    } else {
        api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        if (keepsOnlyRealSpaces(m_languages))
            api->SetVariable("preserve_interword_spaces", "1");
    }
    m_api = std::move(api);
    m_loaded = true;
    return true;
}

std::future<TesseractEngine::Output> TesseractEngine::recognize(QImage image,
                                                               std::shared_ptr<std::atomic<bool>> cancelled,
                                                               Segmentation segmentation)
{
    auto promise = std::make_shared<std::promise<Output>>();
    std::future<Output> future = promise->get_future();
    post([this, promise, cancelled, segmentation, image = std::move(image)] {
        Output output;
        if (cancelled && cancelled->load()) {
            output.error = QStringLiteral("cancelled");
            promise->set_value(std::move(output));
            return;
        }
        if (!ensureLoaded()) {
            output.error = *m_loadError;
            promise->set_value(std::move(output));
            return;
        }
        m_api->SetPageSegMode(segmentation == Segmentation::SingleLine ? tesseract::PSM_SINGLE_LINE
                                                                        : tesseract::PSM_SINGLE_BLOCK);
        setImage(*m_api, image);
        tesseract::ETEXT_DESC monitor;
        if (cancelled) {
            monitor.cancel = [](void *flag, int) { return static_cast<std::atomic<bool> *>(flag)->load(); };
            monitor.cancel_this = cancelled.get();
        }
        if (m_api->Recognize(&monitor) != 0 || (cancelled && cancelled->load())) {
            output.error = cancelled && cancelled->load() ? QStringLiteral("cancelled")
                                                          : QStringLiteral("The recognition engine failed on the image.");
            m_api->Clear();
            promise->set_value(std::move(output));
            return;
        }
        output.ok = true;
        output.text.model = m_languages;
        float sum = 0.0f;
        std::unique_ptr<tesseract::ResultIterator> it(m_api->GetIterator());
        if (it) {
            do {
                TessText raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!raw)
                    continue;
                const QString line = cleanLine(QString::fromUtf8(raw.get()));
                if (line.trimmed().isEmpty())
                    continue;
                const float confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE), 0.0f, 100.0f);
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                    top = bottom = -1;
                output.text.lines.push_back({line, confidence / 100.0f});
                output.lineRows.emplace_back(top, bottom);
                sum += confidence;
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
        if (!output.text.lines.empty())
            output.meanConfidence = sum / float(output.text.lines.size());
        m_api->Clear();
        promise->set_value(std::move(output));
    });
    return future;
}

std::future<TesseractEngine::Detection> TesseractEngine::detectScript(QImage image)
{
    auto promise = std::make_shared<std::promise<Detection>>();
    std::future<Detection> future = promise->get_future();
    post([this, promise, image = std::move(image)] {
        Detection detection;
        if (ensureLoaded()) {
            setImage(*m_api, image);
            int degrees = 0;
            float orientationConfidence = 0.0f;
            const char *script = nullptr;
            float scriptConfidence = 0.0f;
            if (m_api->DetectOrientationScript(&degrees, &orientationConfidence, &script, &scriptConfidence) &&
                script) {
                detection.ok = true;
                detection.script = QString::fromUtf8(script);
                detection.scriptConfidence = scriptConfidence;
            }
            m_api->Clear();
        }
        promise->set_value(std::move(detection));
    });
    return future;
}

std::future<std::optional<std::vector<std::pair<int, int>>>> TesseractEngine::analyseLayout(QImage image)
{
    auto promise = std::make_shared<std::promise<std::optional<std::vector<std::pair<int, int>>>>>();
    auto future = promise->get_future();
    post([this, promise, image = std::move(image)] {
        std::optional<std::vector<std::pair<int, int>>> lines;
        if (ensureLoaded()) {
            lines.emplace();
            const tesseract::PageSegMode mode = m_api->GetPageSegMode();
            m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
            setImage(*m_api, image);
            std::unique_ptr<tesseract::PageIterator> it(m_api->AnalyseLayout());
            if (it) {
                do {
                    int left = 0, top = 0, right = 0, bottom = 0;
                    if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                        lines->emplace_back(top, bottom);
                } while (it->Next(tesseract::RIL_TEXTLINE));
            }
            m_api->Clear();
            m_api->SetPageSegMode(mode);
        }
        promise->set_value(std::move(lines));
    });
    return future;
}

std::future<bool> TesseractEngine::load()
{
    auto promise = std::make_shared<std::promise<bool>>();
    auto future = promise->get_future();
    post([this, promise] { promise->set_value(ensureLoaded()); });
    return future;
}

std::future<bool> TesseractEngine::knowsWord(const QString &word)
{
    auto promise = std::make_shared<std::promise<bool>>();
    auto future = promise->get_future();
    post([this, promise, word = word.toUtf8()] { promise->set_value(ensureLoaded() && m_api->IsValidWord(word.constData()) != 0); });
    return future;
}

void TesseractEngine::releaseUnusedDictionaries()
{
    std::lock_guard lock(sharedModels().mutex);
    tesseract::TessBaseAPI::ClearPersistentCache();
}

bool TesseractEngine::keepsOnlyRealSpaces(const QString &languages)
{
    const QString first = languages.section(QLatin1Char('+'), 0, 0);
    return first == QLatin1String("jpn") || first == QLatin1String("chi_sim") || first == QLatin1String("chi_tra") ||
           first == QLatin1String("kor") || first == QLatin1String("tha");
}

QString TesseractEngine::cleanLine(QString line)
{
    line.remove(QChar(0x200E));
    line.remove(QChar(0x200F));
    while (!line.isEmpty() && (line.back() == QLatin1Char('\n') || line.back() == QLatin1Char('\r') ||
                               line.back() == QChar(0x2028) || line.back() == QChar(0x2029) ||
                               line.back() == QChar(0x0C)))
        line.chop(1);
    return line;
}
