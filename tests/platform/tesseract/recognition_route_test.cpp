#include "platform/tesseract/BlockImage.h"
#include "platform/tesseract/EngineSet.h"
#include "platform/tesseract/LineBands.h"
#include "platform/tesseract/RouteChoice.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TesseractRecognizer.h"
#include "AwaitResult.h"
#include "QtPrinters.h"
#include "ScreenText.h"
#include "TextFixture.h"

#include <gtest/gtest.h>

using LineBands::Span;

TEST(LineBands, CutsBetweenTheLinesOfALayout)
{
    // Four lines of 40 rows in a block of 200: tightly set, touching, framed, or Thai.
    const std::vector<Span> tight{{20, 60}, {62, 102}, {104, 144}, {146, 186}};
    const std::vector<Span> oneRun{{20, 186}}; // what blank gaps alone find in tightly set lines
    struct Case {
        const char *what;
        QString model;
        std::vector<Span> layout;
        std::vector<Span> gaps;
        int maxBands;
        std::vector<Span> expected;
    } cases[] = {
        {"tight lines that no blank gap separates are cut between them", "Latin", tight, oneRun, 4,
         {{0, 61}, {61, 103}, {103, 145}, {145, 200}}},
        {"fewer bands than lines keep whole lines together", "kor", tight, oneRun, 2, {{0, 103}, {103, 200}}},
        {"lines whose boxes touch by a few rows are cut in the overlap", "Latin", {{20, 62}, {58, 100}}, oneRun, 2,
         {{0, 60}, {60, 200}}},
        {"a dark frame around the text is no line", "Latin", {{0, 200}, {20, 60}, {62, 102}, {104, 144}}, oneRun, 3,
         {{0, 61}, {61, 103}, {103, 200}}},
        {"pieces of one line found apart (marks above it) are one line", "Latin", {{20, 30}, {24, 60}, {70, 110}},
         oneRun, 3, {{0, 65}, {65, 200}}},
        {"Thai is cut only at blank gaps, not between its layout lines", "tha+eng", tight, oneRun, 4, {{0, 200}}},
        {"Thai with blank gaps is cut there", "tha+eng", tight, {{20, 100}, {120, 186}}, 4, {{0, 110}, {110, 200}}},
        {"no layout: the blank gaps cut", "Latin", {}, {{20, 100}, {120, 186}}, 4, {{0, 110}, {110, 200}}},
        {"one band when there is a single line", "Latin", {{20, 60}}, {{20, 60}}, 4, {{0, 200}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineBands::forModel(c.model, c.layout, c.gaps, c.gaps, 200, c.maxBands), c.expected) << c.what;
}

namespace {

// The confidence of a reading is on the scale of the fallback limit tested below, where 75 is just
// enough.
RouteChoice::Reading reading(const char *model, float confidence, const QString &text)
{
    return {QString::fromLatin1(model), confidence, text};
}

// A detection's confidence is not on the scale of a reading's: 25 for Latin goes with a settled
// script here, while a reading at 40 counts as unsure. The result is optional so that std::nullopt
// can stand in the same table column for "no script found".
std::optional<RouteChoice::Detection> detected(const char *script, float confidence)
{
    return RouteChoice::Detection{QString::fromLatin1(script), confidence};
}

const QString kKoreanText = QString::fromUtf8("변경 사항이 저장되었습니다");
// Holds no Hangul, which is what makes it lose to kKoreanText below even with the higher
// confidence.
const QString kLatinJunk = QStringLiteral("Bid AFol MAIL ASLAM");
const QString kEnglish = QStringLiteral("Your changes have been saved");
const QString kVietnamese = QString::fromUtf8("Ngày mai trời sẽ mưa lớn vào buổi sáng");

} // namespace

TEST(LineBands, ATallBoxIsCutOrKeptNeverDropped)
{
    // Lines of 30 rows; the layout took the last line and a terminal's cursor block below it as one box of 64.
    const std::vector<Span> lines{{10, 40}, {44, 74}, {78, 108}};
    struct Case {
        const char *what;
        std::vector<Span> layout;
        std::vector<Span> ink;
        std::vector<Span> expected;
    } cases[] = {
        {"a line and the cursor block under it, one box: cut where the ink shows two lines",
         {{10, 40}, {44, 74}, {78, 142}}, {{10, 40}, {44, 74}, {78, 108}, {110, 142}},
         {{10, 40}, {44, 74}, {78, 108}, {110, 142}}},
        {"marks above the line do not make a line of their own", {{10, 40}, {44, 74}, {72, 142}},
         {{10, 40}, {44, 74}, {72, 77}, {79, 108}, {110, 142}}, {{10, 40}, {44, 74}, {72, 108}, {110, 142}}},
        {"two lines set so tight that no blank row parts them: kept as one", {{10, 40}, {44, 74}, {78, 142}},
         {{10, 40}, {44, 74}, {78, 142}}, {{10, 40}, {44, 74}, {78, 142}}},
        {"a frame around lines is no line", {{0, 120}, {10, 40}, {44, 74}, {78, 108}}, {{0, 120}}, lines},
        {"an icon with the first line beside it, overlapping the second: no cut through the second",
         {{10, 76}, {64, 94}, {100, 130}}, {{10, 94}, {100, 130}}, {{10, 94}, {100, 130}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LineBands::textLines(c.layout, c.ink), c.expected) << c.what;
    EXPECT_TRUE(LineBands::isTall({78, 142}, {{10, 40}, {44, 74}, {78, 142}}));
    EXPECT_FALSE(LineBands::isTall({78, 108}, lines));
}

TEST(RouteChoice, DetectionDecidesWhichReadingsCountAndWhatReadsNext)
{
    struct Case {
        const char *what;
        std::optional<RouteChoice::Detection> detection;
        QStringList kept;                              // early readings that count
        std::vector<RouteChoice::Reading> early;       // of those, as they came out
        QStringList next;
    } cases[] = {
        {"English: Korean cancelled, Latin stands", detected("Latin", 25), {"Latin"}, {reading("Latin", 96, kEnglish)}, {}},
        {"Vietnamese-looking Latin is read by the Vietnamese model too", detected("Latin", 25), {"Latin"},
         {reading("Latin", 93, kVietnamese)}, {"Vietnamese"}},
        {"Vietnamese as the Latin model reads it, its stacked marks taken for others, is read by the Vietnamese model",
         detected("Latin", 9), {"Latin"},
         {reading("Latin", 84, QString::fromUtf8("Ngày mai tròi sē mua lón vào buĉi sáng, vì vây buĝi hòa nhac"))},
         {"Vietnamese"}},
        {"French, marked now and then, is not", detected("Latin", 9), {"Latin"},
         {reading("Latin", 84, QString::fromUtf8("Demain matin, une forte pluie est attendue: le concert a été déplacé à la mairie."))},
         {}},
        {"an unsure Latin reading without Vietnamese letters (a terminal's) is not read by the Vietnamese model",
         detected("Latin", 3), {"Latin"}, {reading("Latin", 72, QStringLiteral("drwxr-xr-x 3 anna staff 4096"))}, {}},
        {"detection unsure of Japanese: Korean and Latin first, then Han's models too (detection confuses them)",
         detected("Japanese", 0.4f), {"kor", "Latin"},
         {reading("kor", 30, QString::fromUtf8("뼈더0해130670뚜조구")), reading("Latin", 20, kLatinJunk)},
         {"jpn", "chi_sim", "chi_tra"}},
        {"Korean taken unsurely for Japanese, read somewhat surely by kor: kor+eng, no Japanese or Chinese model",
         detected("Japanese", 0.2f), {"kor", "Latin"},
         {reading("kor", 84, kKoreanText), reading("Latin", 20, kLatinJunk)}, {"kor+eng"}},
        {"... and read surely: nothing more", detected("Han", 0.5f), {"kor", "Latin"},
         {reading("kor", 91, kKoreanText), reading("Latin", 20, kLatinJunk)}, {}},
        {"detection unsure of Cyrillic, a sure Latin reading (a terminal font): nothing more", detected("Cyrillic", 0.3f),
         {"Latin"}, {reading("Latin", 91, kEnglish)}, {}},
        {"detection unsure of Latin: Latin alone reads first", detected("Latin", 0.6f), {"Latin"},
         {reading("Latin", 92, kEnglish)}, {}},
        {"Hangul and a sure Korean reading: nothing more", detected("Korean", 0.1f), {"kor"},
         {reading("kor", 93, kKoreanText)}, {}},
        {"Hangul and an unsure Korean reading: kor+eng reads too", detected("Hangul", 0.5f), {"kor"},
         {reading("kor", 70, kKoreanText)}, {"kor+eng"}},
        {"detection unsure of another script, Latin unsure: the script's models read", detected("Devanagari", 0),
         {"Latin"}, {reading("Latin", 30, kLatinJunk)}, {"hin+eng"}},
        {"detection sure of another script overrules a sure Korean sample", detected("Cyrillic", 30), {},
         {}, {"Cyrillic+eng"}},
        {"no models for the script found: both early readings count", detected("Ogham", 1), {"kor", "Latin"},
         {reading("kor", 40, kLatinJunk), reading("Latin", 50, kLatinJunk)}, {}},
        {"no script found: both early readings count, nothing more", std::nullopt, {"kor", "Latin"},
         {reading("kor", 60, kLatinJunk), reading("Latin", 92, kEnglish)}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RouteChoice::earlyKept(c.detection), c.kept) << c.what;
        EXPECT_EQ(RouteChoice::nextModels(c.detection, c.early), c.next) << c.what;
    }
}

TEST(RouteChoice, TheKeptReading)
{
    struct Case {
        const char *what;
        std::optional<RouteChoice::Detection> detection;
        std::vector<RouteChoice::Reading> readings;
        int expected;
    } cases[] = {
        {"small Korean text: Hangul beats more confident Latin junk from kor+eng", detected("Hangul", 0.3f),
         {reading("kor", 72, kKoreanText), reading("kor+eng", 81, kLatinJunk)}, 0},
        {"Korean mixed with English: the more confident of two Hangul readings", detected("Korean", 0.3f),
         {reading("kor", 80, kKoreanText + QStringLiteral(" OK")), reading("kor+eng", 88, kKoreanText + QStringLiteral(" OK"))}, 1},
        {"English: the more confident reading", detected("Latin", 20),
         {reading("Latin", 96, kEnglish), reading("Vietnamese", 90, kEnglish)}, 0},
        {"a confident reading of another model beats the Korean model's Hangul junk", detected("Korean", 0.1f),
         {reading("kor", 21, kKoreanText), reading("kor+eng", 18, kKoreanText), reading("chi_sim", 92, QString::fromUtf8("天气预报说"))}, 2},
        {"no detection: confidence alone", std::nullopt, {reading("kor", 70, kKoreanText), reading("Latin", 85, kLatinJunk)}, 1},
        {"nothing read", detected("Latin", 20), {}, -1},
        {"a terminal taken for Cyrillic: look-alike letters of Cyrillic+eng lose to a sure Latin reading",
         detected("Cyrillic", 2.8f),
         {reading("Cyrillic+eng", 94.8f, QString::fromUtf8("-rw-r--r-- 1 аппа staff 1423 Маг 4 09:12 README.md build.sh docs")),
          reading("Latin", 91.5f, QStringLiteral("-rw-r--r-- 1 anna staff 1423 Mar 4 09:12 README.md build.sh docs"))},
         1},
        {"Russian stands", detected("Cyrillic", 20),
         {reading("Cyrillic+eng", 90, QString::fromUtf8("Завтра утром ожидается сильный дождь")),
          reading("Latin", 80, QStringLiteral("3aBTpa yTpoM"))},
         0},
        {"a tool bar's labels beside icons, detected Latin: half Cyrillic letters lose to an unsure Latin reading",
         detected("Latin", 3.3f),
         {reading("Latin", 48, QStringLiteral("D New [aOpen lal @undo Refresh §fHelp")),
          reading("Cyrillic+eng", 64, QString::fromUtf8("Мем Ш Ореп Ы @undo Refresh $$нер"))},
         0},
        {"a terminal listing Korean file names, detected Latin: kor+eng reads both scripts and stands",
         detected("Latin", 1.9f),
         {reading("Latin", 74.9f, QStringLiteral("drwxr-xr-x 2 minjun staff 4096 3% 3 09:15 #74 Hgo 4r 2 4o Ha 4 H gUc.")),
          reading("kor+eng", 85.2f,
                  QString::fromUtf8("drwxr-xr-x 2 minjun staff 4096 3H 3 09:15 청구서 백업이 끝났고 SE 파일이 최신 상태입니다."))},
         1},
        {"Russian with an English word, detected Latin unsurely, stands",
         detected("Latin", 0.5f),
         {reading("Latin", 40, QStringLiteral("3aBTpa yTpoM Linux")),
          reading("Cyrillic+eng", 88, QString::fromUtf8("Завтра утром обновится Linux"))},
         1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RouteChoice::best(c.readings, c.detection), c.expected) << c.what;
}

TEST(RouteChoice, FallbackReadsOnlyWhatTheReadingJustifies)
{
    auto withLowest = [](RouteChoice::Reading r, float lowest) {
        r.lowest = lowest;
        return r;
    };
    QStringList others = RouteChoice::allModels();
    others.removeAll(QStringLiteral("kor"));
    others.removeAll(QStringLiteral("Latin"));
    others.removeAll(QStringLiteral("hin+eng"));
    QStringList withoutKoreanAndEnglish = others;
    withoutKoreanAndEnglish.removeAll(QStringLiteral("kor+eng"));
    struct Case {
        const char *what;
        std::optional<RouteChoice::Reading> kept;
        std::optional<RouteChoice::Detection> detection;
        QStringList tried;
        QStringList expected;
    } cases[] = {
        {"a sure reading: nothing more", reading("Latin", 75, kEnglish), detected("Latin", 0.5f), {"Latin"}, {}},
        {"a sure script's somewhat unsure reading (a terminal): nothing more", reading("Latin", 68, kEnglish),
         detected("Latin", 12), {"Latin"}, {}},
        {"... with one line read doubtfully (Korean file names in a listing): the Korean model too",
         withLowest(reading("Latin", 68, QStringLiteral("-rw-r--r-- 1 minjun staff 412K 4% 8 10:31 $H AF}Z! .png &# zo AHA")), 29),
         detected("Latin", 2.8f), {"Latin"}, {"kor"}},
        {"... and when kor read it somewhat surely: kor+eng next", reading("kor", 77, kKoreanText), detected("Latin", 2.8f),
         {"Latin", "kor"}, {"kor+eng"}},
        {"... and when it read Hangul: kor+eng next",
         reading("kor", 60, QString::fromUtf8("-00-『--「-- 1 010140 51817 412 4월 8 10131 화면 사진 .009 한 달이 지난 파일은")),
         detected("Latin", 2.8f), {"Latin", "kor"}, {"kor+eng"}},
        {"a sure script misread (small Korean taken for Devanagari): the early models first",
         reading("hin+eng", 26, kLatinJunk), detected("Devanagari", 6), {"hin+eng"}, {"kor"}},
        {"Hangul taken for Devanagari and read somewhat surely as junk without Devanagari letters: Korean next",
         reading("hin+eng", 54, QString::fromUtf8("84०४ UASAL FAS ZO ४०५४. अरणभ A HALELICH")), detected("Devanagari", 8),
         {"hin+eng"}, {"kor"}},
        {"Korean doubtful too: then Latin", reading("kor", 30, kLatinJunk), detected("Devanagari", 6),
         {"hin+eng", "kor"}, {"Latin"}},
        {"still doubtful after the early models: every other model", reading("hin+eng", 26, kLatinJunk),
         detected("Devanagari", 6), {"hin+eng", "kor", "Latin"}, others},
        {"unsure detection, an unsure reading: the early models not tried yet", reading("Latin", 70, kEnglish),
         detected("Latin", 1), {"Latin"}, {"kor"}},
        {"unsure detection, early models tried, somewhat unsure: nothing more", reading("Latin", 70, kEnglish),
         detected("Latin", 1), {"kor", "Latin"}, {}},
        {"nothing read at all: every model", std::nullopt, std::nullopt, {"kor", "Latin", "hin+eng"}, others},
        {"another script's model read mostly Latin letters, however sure: the Latin model reads too",
         reading("Cyrillic+eng", 94, QString::fromUtf8("total 24 -rw-r--r-- 1 аппа staff 1423 Mar 4")),
         detected("Cyrillic", 2.8f), {"Cyrillic+eng"}, {"Latin"}},
        {"Russian read surely: nothing more", reading("Cyrillic+eng", 94, QString::fromUtf8("Завтра утром")),
         detected("Cyrillic", 20), {"Cyrillic+eng"}, {}},
        {"labels between icons, Latin found surely, read doubtfully: nothing more after the early models",
         reading("Latin", 48, QStringLiteral("D New [aOpen lal @undo Refresh")), detected("Latin", 3.3f),
         {"Latin", "kor"}, {}},
        {"a terminal taken unsurely for Cyrillic, read somewhat surely by the Latin model: nothing more",
         reading("Latin", 68, QStringLiteral("anna@laptop:~$ cat backup.log")), detected("Cyrillic", 0.28f),
         {"Latin", "Cyrillic+eng", "kor"}, {}},
        {"a Korean menu taken unsurely for Japanese, its shortcuts misread by kor: kor+eng next",
         reading("kor", 61, QString::fromUtf8("실행 취소 000+27 다시 실행 01+5111다2")), detected("Japanese", 0.5f),
         {"Latin", "jpn", "chi_sim", "chi_tra", "kor"}, {"kor+eng"}},
        {"small Thai taken surely for Latin, read as digits with hardly any confidence: every other model",
         reading("kor", 4.7f, QStringLiteral("95001807670279506040019000")), detected("Latin", 5.6f),
         {"Latin", "kor", "hin+eng"}, others},
        {"Chinese taken unsurely for Korean, read by kor as Hangul junk: every other model",
         reading("kor", 36, QString::fromUtf8("즈오펴해래벼즈부 빨 가즘뿌함레쇼대페튼뿌")), detected("Korean", 0.67f),
         {"kor", "kor+eng", "Latin", "hin+eng"}, withoutKoreanAndEnglish},
        {"an unsure detection and a doubtful reading: every other model", reading("Latin", 40, kLatinJunk),
         detected("Devanagari", 0.5f), {"Latin", "hin+eng", "kor"}, others},
    };
    for (const Case &c : cases) {
        std::vector<RouteChoice::Reading> readings;
        if (c.kept)
            readings.push_back(*c.kept);
        EXPECT_EQ(RouteChoice::fallbackModels(readings, c.detection, c.tried), c.expected) << c.what;
    }
}

TEST(EngineSet, ReleasesEnginesIdleForEightSecondsAndNoneInUse)
{
    using namespace std::chrono_literals;
    // Captured by reference in the clock given to the set, so each addition to it below is the
    // time the set sees next.
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    int made = 0;
    EngineSet set(
        [&](const QString &model) {
            ++made;
            // An engine that is never asked to load: no model files needed.
            return std::make_unique<TesseractEngine>(QStringLiteral("/nonexistent"), model);
        },
        [&] { return now; });

    // Engines are kept by model and slot, so the same model in slots 0 and 1 makes two engines.
    set.engine(QStringLiteral("Latin"), 0);
    set.engine(QStringLiteral("Latin"), 1);
    EXPECT_EQ(set.nextRelease(), std::nullopt) << "engines of a request under way are never due";
    now += 20s;
    EXPECT_EQ(set.releaseIdle(), 0) << "a request that lasts long keeps its engines";
    // Idle time counts from the end of use, not from when the engine was handed out. The 20
    // seconds above therefore take nothing off the eight that start here.
    set.endUse();
    EXPECT_EQ(set.nextRelease(), now + EngineSet::kIdleRelease);

    // Taking the end of the first use as 0 s, slot 1 is used again at 5 s and only its idle time
    // starts anew. Slot 0 is due at 8 s and slot 1 at 13 s.
    now += 5s;
    set.engine(QStringLiteral("Latin"), 1); // used again by the next request
    set.endUse();
    now += 3s; // slot 0 idle 8 s, slot 1 idle 3 s
    EXPECT_EQ(set.releaseIdle(), 1);
    EXPECT_FALSE(set.holds(QStringLiteral("Latin"), 0));
    EXPECT_TRUE(set.holds(QStringLiteral("Latin"), 1));
    EXPECT_EQ(set.nextRelease(), now + 5s);
    now += 5s;
    // Slot 1 has now been idle for exactly 8 s, which is already long enough.
    EXPECT_EQ(set.releaseIdle(), 1);
    EXPECT_EQ(set.size(), 0);
    EXPECT_EQ(set.nextRelease(), std::nullopt);

    // Two engines were made for the first request and one is made here. The second use of slot 1
    // took the engine it already had, otherwise the count would be 4.
    set.engine(QStringLiteral("Latin"), 0);
    EXPECT_EQ(made, 3) << "a released engine is made again when needed";
}

TEST(TesseractEngine, FurtherEnginesOfALargeModelShareItsWordDictionary)
{
    // A further engine loads the model without its word dictionary and takes the one its first engine holds; one
    // that loads after every engine of the model has gone and the dictionary was freed reads the whole model again.
    const QString data = QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
    const QString word = QStringLiteral("accommodation");
    auto first = std::make_unique<TesseractEngine>(data, QStringLiteral("Latin"));
    // Waiting for the answer makes sure the first engine has its dictionary before a second one is
    // made. If the word is unknown here the later checks would mean nothing, so the test stops.
    ASSERT_TRUE(first->knowsWord(word).get());
    EXPECT_FALSE(first->knowsWord(QStringLiteral("qxzvbnmwk")).get()) << "the check tells words apart";
    auto second = std::make_unique<TesseractEngine>(data, QStringLiteral("Latin"));
    EXPECT_TRUE(second->knowsWord(word).get()) << "the further engine has the dictionary";
    // The dictionary has to outlive the engine that read it from the model, as long as another
    // engine still uses it.
    first.reset();
    auto third = std::make_unique<TesseractEngine>(data, QStringLiteral("Latin"));
    EXPECT_TRUE(third->knowsWord(word).get()) << "the first engine gone, the second still shares it";
    second.reset();
    third.reset();
    // Both remaining engines are destroyed before this call, since it frees only dictionaries that
    // no engine uses. The fourth engine then finds nothing to share.
    TesseractEngine::releaseUnusedDictionaries();
    TesseractEngine fourth(data, QStringLiteral("Latin"));
    EXPECT_TRUE(fourth.knowsWord(word).get()) << "with every engine gone, the model is read whole again";
}

TEST(RouteStart, HangulLooksLikeHangulBeforeAnyModelReadsIt)
{
    // The reading that starts before detection answers is the Korean one only for what looks like Hangul.
    const QStringList english{QStringLiteral("Your changes have been saved. The next backup runs tonight."),
                              QStringLiteral("Files that are open in another program are skipped and copied"),
                              QStringLiteral("the next time. To change the schedule, open Preferences.")};
    const QStringList german{QStringLiteral("Die Änderungen wurden gespeichert. Die nächste Sicherung läuft"),
                             QStringLiteral("heute Nacht. Geöffnete Dateien werden übersprungen.")};
    const QStringList korean{QStringLiteral("변경 사항이 저장되었습니다. 다음 백업은 오늘 밤 열한 시에"),
                             QStringLiteral("실행됩니다. 다른 프로그램에서 열려 있는 파일은 건너뛰고"),
                             QStringLiteral("다음 번에 복사합니다. 일정을 바꾸려면 환경 설정을 열고")};
    struct Case {
        const char *what;
        QStringList lines;
        QString family;
        int pixelSize;
        bool hangul;
    } cases[] = {
        {"English at 14 px, enlarged", english, QStringLiteral("DejaVu Sans"), 28, false},
        {"English at 20 px", english, QStringLiteral("DejaVu Sans"), 20, false},
        {"German in a serif", german, QStringLiteral("DejaVu Serif"), 32, false},
        {"Korean at 14 px, enlarged", korean, QStringLiteral("NanumGothic"), 28, true},
        {"Korean at 20 px", korean, QStringLiteral("NanumGothic"), 20, true},
        {"Korean in another font", korean, QStringLiteral("Noto Sans CJK KR"), 32, true},
    };
    for (const Case &c : cases) {
        const QImage gray =
            testsupport::renderTextImage(c.lines, c.family, c.pixelSize).convertToFormat(QImage::Format_Grayscale8);
        EXPECT_EQ(TesseractRecognizer::looksLikeHangul(gray, BlockImage::inkRuns(gray)), c.hangul) << c.what;
    }
}

TEST(RecognitionRoute, TheSamePicturesReadAlikeOnFewEnginesAndOnMany)
{
    // How many engines are free (the machine's load) changes only how many share a reading's bands: every line,
    // its text and its confidence, comes out the same on one engine as on eight (the further engines of a large
    // model loaded without a copy of its word dictionary of their own).
    testsupport::ScreenText russian;
    russian.lines = {QStringLiteral("Изменения сохранены. Следующая копия будет"),
                     QStringLiteral("сделана сегодня ночью в одиннадцать часов."),
                     QStringLiteral("Файлы, открытые в другой программе, будут"),
                     QStringLiteral("пропущены и скопированы в следующий раз."),
                     QStringLiteral("Чтобы изменить расписание, откройте окно"),
                     QStringLiteral("настроек и выберите другое время запуска."),
                     QStringLiteral("Старые копии удаляются через тридцать дней,"),
                     QStringLiteral("если на диске осталось мало места."),
                     QStringLiteral("Журнал последних копий хранится в папке"),
                     QStringLiteral("программы и открывается из меню справки.")};
    testsupport::ScreenText terminal;
    terminal.lines = {QStringLiteral("total 24"),
                      QStringLiteral("-rw-r--r-- 1 anna staff  1423 Mar  4 09:12 README.md"),
                      QStringLiteral("-rwxr-xr-x 1 anna staff  8812 Mar  4 09:15 build.sh"),
                      QStringLiteral("drwxr-xr-x 3 anna staff  4096 Mar  5 17:40 docs"),
                      QStringLiteral("-rw-r--r-- 1 anna staff 20480 Mar  6 11:02 notes.txt")};
    terminal.family = QStringLiteral("DejaVu Sans Mono");
    terminal.pixelSize = 13;
    terminal.terminal = true;
    testsupport::ScreenText grey;
    grey.lines = {QStringLiteral("Your changes will be saved automatically"),
                  QStringLiteral("when you close this window. Quarterly"),
                  QStringLiteral("reports are driven by the latest data."),
                  QStringLiteral("Older copies are removed after thirty days.")};
    grey.ink = QColor(QStringLiteral("#8c8c8c"));
    grey.ground = QColor(QStringLiteral("#1e1e1e"));
    const struct Case {
        const char *what;
        testsupport::ScreenText text;
    } cases[] = {
        {"a paragraph of another script, read once detection has answered", russian},
        {"terminal lines set without gaps between them", terminal},
        {"grey text on a dark ground, read before detection answers", grey},
    };
    TesseractRecognizer few;
    few.setThreadBudget(1);
    TesseractRecognizer many;
    many.setThreadBudget(8);
    // Each line with its confidence; the number of lines first.
    auto read = [](TesseractRecognizer &recognizer, const QImage &image) {
        const auto result = testsupport::awaitResult(recognizer.recognize(image), 60000);
        if (!result || !result->ok())
            return QStringLiteral("<failed>");
        QStringList lines{QString::number(result->value().lines.size())};
        for (const RecognizedText::Line &line : result->value().lines)
            lines << QStringLiteral("%1 (%2)").arg(line.text).arg(double(line.confidence), 0, 'g', 9);
        return lines.join(QLatin1Char('\n'));
    };
    for (const Case &c : cases) {
        const QImage image = c.text.render();
        const QString alone = read(few, image);
        EXPECT_TRUE(alone.startsWith(QString::number(c.text.lines.size()) + QLatin1Char('\n'))) << c.what << ":\n" << alone.toStdString();
        EXPECT_EQ(read(many, image), alone) << c.what;
        EXPECT_EQ(read(few, image), alone) << c.what << ", read again";
    }
}
