#include "platform/tesseract/RouteChoice.h"

#include <algorithm>

namespace RouteChoice {

namespace {

// Also serves as a prefix in best(), where it takes in "kor+eng" as well.
const QString kKorean = QStringLiteral("kor");
const QString kLatin = QStringLiteral("Latin");

bool sureOther(const std::optional<Detection> &detection)
{
    return detection && !isHangul(detection->script) && detection->confidence >= kSureScript;
}

// The match is exact: "kor" does not find "kor+eng". The pointer goes into `readings` and holds
// only while that vector is unchanged.
const Reading *find(const std::vector<Reading> &readings, const QString &model)
{
    for (const Reading &r : readings) {
        if (r.model == model)
            return &r;
    }
    return nullptr;
}

// The share (percent) of the letters of `text` whose script `counts`; `none` without letters.
template<typename Counts>
int letterShare(const QString &text, Counts counts, int none)
{
    int letters = 0;
    int own = 0;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isLetter(c))
            continue;
        ++letters;
        own += counts(QChar::script(c)) ? 1 : 0;
    }
    return letters == 0 ? none : own * 100 / letters;
}

bool isKoreanModel(const Reading &reading)
{
    return reading.model.startsWith(kKorean);
}

bool holdsHangul(const Reading &reading)
{
    return isKoreanModel(reading) && hangulShare(reading.text) >= kHangulShare;
}

// Null, for a reading that was cancelled or failed, counts as not sure.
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
    if (isHanOrKana(script))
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

bool isHanOrKana(const QString &script)
{
    return script == QLatin1String("Han") || script == QLatin1String("Japanese") ||
           script == QLatin1String("Hiragana") || script == QLatin1String("Katakana");
}

bool isHangul(const QString &script)
{
    return script == QLatin1String("Hangul") || script == QLatin1String("Korean");
}

QStringList earlyKept(const std::optional<Detection> &detection)
{
    if (detection && isHangul(detection->script))
        return {kKorean};
    // A script found surely has its own models read first (nextModels()); one found unsurely has the Latin model
    // read first, whose sure reading stands (a terminal font taken for Cyrillic), else the script's models read.
    // Han and Japanese found unsurely are most often Hangul: the Korean model reads first too.
    if (detection && !modelsForScript(detection->script).isEmpty()) {
        const QStringList models = modelsForScript(detection->script);
        if (models.contains(kLatin))
            return {kLatin};
        if (sureOther(detection))
            return {};
        return isHanOrKana(detection->script) ? earlyModels() : QStringList{kLatin};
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
    if (!sureOther(detection) && korean && korean->confidence >= kUnsure && hangulShare(korean->text) >= kHangulShare) {
        // A somewhat sure one (the Korean model reads Han and Kana as Hangul far less surely): with English beside
        // it, and nothing else.
        for (const QString &model : modelsForScript(QStringLiteral("Hangul")))
            add(model);
        return models;
    }
    const bool latinScript = !detection || modelsForScript(detection->script).contains(kLatin);
    if (detection && !sureOther(detection) && !latinScript && latin && latin->confidence >= kUnsure)
        return models; // another script found unsurely, and a sure Latin reading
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
    if (latin && latinScript && looksVietnamese(latin->text))
        add(QStringLiteral("Vietnamese"));
    return models;
}

int hangulWords(const QString &text)
{
    int words = 0;
    int run = 0;
    for (const char32_t c : text.toUcs4()) {
        run = QChar::script(c) == QChar::Script_Hangul && QChar::isLetter(c) ? run + 1 : 0;
        words += run == 2 ? 1 : 0;
    }
    return words;
}

int hangulShare(const QString &text)
{
    return letterShare(text, [](QChar::Script s) { return s == QChar::Script_Hangul; }, 0);
}

int vietnameseLetters(const QString &text)
{
    int count = 0;
    // Composing first lets a letter followed by a separate combining mark count: e with U+0323
    // becomes U+1EB9, inside the range below.
    for (const char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        const bool hookOrDotBelow = c >= 0x1EA0 && c <= 0x1EF9;
        const bool hornOrStroke = c == 0x01A0 || c == 0x01A1 || c == 0x01AF || c == 0x01B0 || c == 0x0110 || c == 0x0111;
        count += hookOrDotBelow || hornOrStroke ? 1 : 0;
    }
    return count;
}

bool looksVietnamese(const QString &text)
{
    if (vietnameseLetters(text) >= kVietnameseLetters)
        return true;
    int letters = 0;
    int marked = 0;
    for (const char32_t c : text.normalized(QString::NormalizationForm_D).toUcs4()) {
        if (QChar::isLetter(c))
            ++letters;
        else if (QChar::category(c) == QChar::Mark_NonSpacing && letters > 0)
            ++marked; // a mark on the letter before it (two marks on one letter count twice)
    }
    return marked >= kMarkedLetters && marked * 100 >= kMarkedShare * letters;
}

int best(const std::vector<Reading> &readings, const std::optional<Detection> &detection)
{
    const bool preferHangul = detection && isHangul(detection->script);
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
    // Latin text that another script's model (with English beside it) read with look-alike letters of its own
    // ("аппа" for "anna") loses to a sure Latin reading.
    // Where detection found a Latin script, a reading by another script's model that holds many Latin letters
    // loses to the Latin reading however sure that is (icons on one short line make every reading unsure, and
    // another script's model then reads half the letters as its own).
    const Reading *latin = find(readings, kLatin);
    const bool sureLatin = latin && latin->confidence >= kUnsure;
    const bool latinDetected = latin && !latin->text.trimmed().isEmpty() && detection &&
                               modelsForScript(detection->script).contains(kLatin);
    auto lookAlike = [&](const Reading &r) {
        // Hangul looks like no Latin letter: Korean models that read words of it beside Latin letters (a terminal
        // listing Korean file names) read both scripts.
        if (isLatinModel(r.model) || (isKoreanModel(r) && hangulWords(r.text) >= kHangulWords))
            return false;
        const int share = latinShare(r.text);
        return (sureLatin && share >= kMostlyLatin) || (latinDetected && share >= kPartlyLatin);
    };
    int kept = korean >= 0 && lookAlike(readings[size_t(korean)]) ? -1 : korean;
    for (int i = 0; i < int(readings.size()); ++i) {
        const Reading &r = readings[size_t(i)];
        if (isKoreanModel(r) || lookAlike(r))
            continue;
        if (kept < 0 || r.confidence > readings[size_t(kept)].confidence)
            kept = i;
    }
    return kept >= 0 ? kept : korean;
}

int scriptShare(const QString &text, const QString &script)
{
    auto counts = [&script](QChar::Script s) {
        if (script == QLatin1String("Latin") || script == QLatin1String("Greek"))
            return s == QChar::Script_Latin || s == QChar::Script_Greek;
        if (isHangul(script))
            return s == QChar::Script_Hangul;
        if (script == QLatin1String("Cyrillic"))
            return s == QChar::Script_Cyrillic;
        if (script == QLatin1String("Arabic"))
            return s == QChar::Script_Arabic;
        if (script == QLatin1String("Devanagari"))
            return s == QChar::Script_Devanagari;
        if (script == QLatin1String("Thai"))
            return s == QChar::Script_Thai;
        if (script == QLatin1String("Han") || script == QLatin1String("Japanese") ||
            script == QLatin1String("Hiragana") || script == QLatin1String("Katakana"))
            return s == QChar::Script_Han || s == QChar::Script_Hiragana || s == QChar::Script_Katakana;
        return true;
    };
    return letterShare(text, counts, 100);
}

int latinShare(const QString &text)
{
    return letterShare(text, [](QChar::Script s) { return s == QChar::Script_Latin; }, 0);
}

bool isLatinModel(const QString &model)
{
    return model == kLatin || model == QLatin1String("Vietnamese");
}

QStringList fallbackModels(const std::vector<Reading> &readings, const std::optional<Detection> &detection,
                           const QStringList &tried)
{
    const int keptIndex = best(readings, detection);
    const std::optional<Reading> kept =
        keptIndex >= 0 ? std::optional<Reading>(readings[size_t(keptIndex)]) : std::nullopt;
    // Another script's model that surely read mostly Latin letters: the Latin model reads too (detection takes
    // some terminal fonts for Cyrillic, whose model reads them with look-alike letters).
    if (kept && kept->confidence >= kUnsure && !isLatinModel(kept->model) && latinShare(kept->text) >= kMostlyLatin &&
        !tried.contains(kLatin))
        return {kLatin};
    auto untried = [&tried](const QStringList &models) {
        QStringList result;
        for (const QString &model : models) {
            if (!tried.contains(model))
                result.append(model);
        }
        return result;
    };
    const QStringList koreanModels = untried(modelsForScript(QStringLiteral("Hangul")));
    // A Korean reading of Hangul that is not quite sure: kor+eng too, as where detection found Hangul.
    if (kept && holdsHangul(*kept) && !sureKorean(&*kept) && !koreanModels.isEmpty())
        return koreanModels;
    const float confidence = kept ? kept->confidence : 0.0f;
    if (confidence >= kUnsure)
        return {};
    const bool sureScript = detection && (isHangul(detection->script) || detection->confidence >= kSureScript) &&
                            !modelsForScript(detection->script).isEmpty();
    // A reading of a script found surely that holds few of its letters was of another script (Hangul taken for
    // Devanagari reads as Latin junk and Devanagari digits): doubtful, however confident. A script found unsurely
    // says nothing of the kind (a terminal's font is taken for Cyrillic or Arabic now and then).
    const bool ofTheScript =
        !kept || !sureScript || scriptShare(kept->text, detection->script) >= kOwnScript;
    // A line read doubtfully among surer ones may be of another script (Hangul file names in a listing that the
    // Latin model reads): the early models read it too.
    const bool doubtfulLine = kept && kept->lowest < kDoubtful;
    if (sureScript && confidence >= kDoubtful && ofTheScript && !doubtfulLine)
        return {};
    // One at a time, Korean first (the script detection takes most often for another), until one is sure.
    if (const QStringList early = untried(earlyModels()); !early.isEmpty())
        return {early.front()};
    // Hangul read where detection found another script or none: the Korean models read (with English beside it
    // for a menu's shortcuts, a terminal's commands).
    if (std::any_of(readings.begin(), readings.end(), holdsHangul) && !koreanModels.isEmpty())
        return koreanModels;
    if (confidence >= kDoubtful && ofTheScript)
        return {};
    // The letters of a script found surely, read doubtfully (a line of labels between icons, text in a frame):
    // the other scripts' models would read no more of it. Not so for Hangul found unsurely (the Korean model reads
    // Han and Thai as Hangul too), nor for a reading with hardly any confidence or no letters at all (detection
    // has taken small Thai for Latin surely).
    const bool hasLetters = kept && std::any_of(kept->text.begin(), kept->text.end(), [](QChar c) { return c.isLetter(); });
    if (sureScript && detection->confidence >= kSureScript && confidence >= kHopeless && hasLetters && ofTheScript)
        return {};
    return untried(allModels());
}

} // namespace RouteChoice
