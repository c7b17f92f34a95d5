#include "platform/tesseract/RouteChoice.h"

namespace RouteChoice {

namespace {

const QString kKorean = QStringLiteral("kor");
const QString kLatin = QStringLiteral("Latin");

bool sureOther(const std::optional<Detection> &detection)
{
    return detection && !isHangul(detection->script) && detection->confidence >= kSureScript;
}

const Reading *find(const std::vector<Reading> &readings, const QString &model)
{
    for (const Reading &r : readings) {
        if (r.model == model)
            return &r;
    }
    return nullptr;
}

bool sureKorean(const Reading *reading)
{
    return reading && reading->confidence >= kSureKorean && hangulShare(reading->text) >= kHangulShare;
}

} // namespace

QStringList earlyModels()
{
    return {kKorean, kLatin};
}

QStringList modelsForScript(const QString &script)
{
    // Detection takes Vietnamese for Greek now and then.
    if (script == QLatin1String("Latin") || script == QLatin1String("Greek"))
        return {kLatin, QStringLiteral("Vietnamese")};
    if (script == QLatin1String("Cyrillic"))
        return {QStringLiteral("Cyrillic+eng")};
    if (isHangul(script))
        return {kKorean, QStringLiteral("kor+eng")};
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

QStringList allModels()
{
    return {kLatin,    QStringLiteral("Vietnamese"), QStringLiteral("Cyrillic+eng"),
            kKorean,   QStringLiteral("kor+eng"),    QStringLiteral("jpn"),
            QStringLiteral("chi_sim"), QStringLiteral("chi_tra"),    QStringLiteral("ara"),
            QStringLiteral("ara+eng"), QStringLiteral("hin+eng"),    QStringLiteral("tha+eng")};
}

bool isHangul(const QString &script)
{
    return script == QLatin1String("Hangul") || script == QLatin1String("Korean");
}

QStringList earlyKept(const std::optional<Detection> &detection)
{
    if (detection && isHangul(detection->script))
        return {kKorean};
    if (sureOther(detection)) {
        const QStringList models = modelsForScript(detection->script);
        return models.contains(kLatin) ? QStringList{kLatin} : QStringList{};
    }
    return earlyModels();
}

QStringList nextModels(const std::optional<Detection> &detection, const std::vector<Reading> &early)
{
    const Reading *korean = find(early, kKorean);
    const Reading *latin = find(early, kLatin);
    QStringList models;
    auto add = [&](const QString &model) {
        if (!find(early, model) && !models.contains(model))
            models.append(model);
    };
    if (detection && isHangul(detection->script)) {
        if (!sureKorean(korean)) {
            for (const QString &model : modelsForScript(detection->script))
                add(model);
        }
        return models;
    }
    if (!sureOther(detection) && sureKorean(korean))
        return models; // no script or an unsure one, and a sure Korean reading
    if (detection) {
        QStringList scripts{detection->script};
        if (!sureOther(detection)) {
            if (detection->script == QLatin1String("Han"))
                scripts.append(QStringLiteral("Japanese"));
            if (detection->script == QLatin1String("Japanese"))
                scripts.append(QStringLiteral("Han"));
        }
        for (const QString &script : scripts) {
            for (const QString &model : modelsForScript(script)) {
                if (model != QLatin1String("Vietnamese"))
                    add(model);
            }
        }
    }
    const bool latinScript = !detection || modelsForScript(detection->script).contains(kLatin);
    if (latin && latinScript && vietnameseLetters(latin->text) >= kVietnameseLetters)
        add(QStringLiteral("Vietnamese"));
    return models;
}

int hangulShare(const QString &text)
{
    int letters = 0;
    int hangul = 0;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isLetter(c))
            continue;
        ++letters;
        if (QChar::script(c) == QChar::Script_Hangul)
            ++hangul;
    }
    return letters == 0 ? 0 : hangul * 100 / letters;
}

int vietnameseLetters(const QString &text)
{
    int count = 0;
    for (const char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        const bool hookOrDotBelow = c >= 0x1EA0 && c <= 0x1EF9;
        const bool hornOrStroke = c == 0x01A0 || c == 0x01A1 || c == 0x01AF || c == 0x01B0 || c == 0x0110 || c == 0x0111;
        count += hookOrDotBelow || hornOrStroke ? 1 : 0;
    }
    return count;
}

int best(const std::vector<Reading> &readings, const std::optional<Detection> &detection)
{
    const bool preferHangul = detection && isHangul(detection->script);
    auto isKoreanModel = [](const Reading &r) { return r.model.startsWith(kKorean); };
    // First the Korean models' best (Hangul first when detected), then every reading on confidence alone.
    int korean = -1;
    bool koreanHangul = false;
    for (int i = 0; i < int(readings.size()); ++i) {
        const Reading &r = readings[size_t(i)];
        if (!isKoreanModel(r))
            continue;
        const bool holdsHangul = preferHangul && hangulShare(r.text) >= kHangulShare;
        if (korean < 0 || (holdsHangul && !koreanHangul) ||
            (holdsHangul == koreanHangul && r.confidence > readings[size_t(korean)].confidence)) {
            korean = i;
            koreanHangul = holdsHangul;
        }
    }
    int kept = korean;
    for (int i = 0; i < int(readings.size()); ++i) {
        if (isKoreanModel(readings[size_t(i)]))
            continue;
        if (kept < 0 || readings[size_t(i)].confidence > readings[size_t(kept)].confidence)
            kept = i;
    }
    return kept;
}

QStringList fallbackModels(const std::optional<Reading> &kept, const std::optional<Detection> &detection,
                           const QStringList &tried)
{
    const float confidence = kept ? kept->confidence : 0.0f;
    if (confidence >= kUnsure)
        return {};
    const bool sureScript = detection && (isHangul(detection->script) || detection->confidence >= kSureScript) &&
                            !modelsForScript(detection->script).isEmpty();
    if (sureScript && confidence >= kDoubtful)
        return {};
    auto untried = [&tried](const QStringList &models) {
        QStringList result;
        for (const QString &model : models) {
            if (!tried.contains(model))
                result.append(model);
        }
        return result;
    };
    if (const QStringList early = untried(earlyModels()); !early.isEmpty())
        return early;
    if (confidence >= kDoubtful)
        return {};
    return untried(allModels());
}

} // namespace RouteChoice
