// The shared texts of the secondary windows: relative and elapsed times over a fixed clock and time zone, the
// preview sentences, the questions in both languages, and the program's version fallbacks.
#include "TestSupport.h"
#include "core/texts/SecondaryWindowTexts.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Pins the process to Seoul time for each test and puts the earlier zone back afterwards, so that
// "today" and "yesterday" do not depend on the machine. The interface language is cleared as well,
// because several tests leave it at "ko".
class SecondaryWindowTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Seoul");
        // The C library keeps the zone it has read; without this call it could go on using the old
        // one after TZ changed.
        tzset();
    }
    void TearDown() override
    {
        // An empty saved value stands for an unset TZ. It is removed rather than set to an empty
        // text, which the C library would read as UTC.
        if (m_previousTz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_previousTz);
        tzset();
        testsupport::clearAppLanguage();
    }

    static QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
    {
        // No zone is passed, so QDateTime takes the values as local time, which is Seoul while the
        // fixture is up.
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }
    static QString timeOf(const QDateTime &date)
    {
        // The clock part of an expected text comes from the same formatter the tested code is
        // compared against, so the rows hold for whatever short format the locale gives and pin
        // only the words and dates around it.
        return shortTimeText(date.time());
    }

    QByteArray m_previousTz;
};

TEST_F(SecondaryWindowTexts, RelativeTimeByElapsedSecondsAndLocalCalendar)
{
    const QDateTime now = local(2026, 3, 5, 15, 7);
    // A second clock at 00:10, for spans that cross into the day before.
    const QDateTime afterMidnight = local(2026, 3, 5, 0, 10);
    const QDateTime twoHoursAgo = now.addSecs(-2 * 3600);
    // 00:10 less three hours is 21:10 on 4 March: too long ago for minutes and on the previous
    // local day.
    const QDateTime threeHoursBeforeMidnight = afterMidnight.addSecs(-3 * 3600);
    const QDateTime christmasEve = local(2025, 12, 24, 9, 30);
    struct Case {
        const char *why;
        QDateTime date;
        QDateTime now;
        QString english;
        QString korean;
    };
    // Elapsed time is looked at before the calendar: 30 minutes before 00:10 is 23:40 of the day
    // before, yet it reads as minutes and not as yesterday. Parts of a minute are dropped, so
    // 119.9 s is 1 minute and 3599 s is 59. A future date has a negative span and falls in with
    // "Just now".
    const Case cases[] = {
        {"59.9 s is under a minute", now.addMSecs(-59900), now, QStringLiteral("Just now"), QStringLiteral("방금 전")},
        {"a date in the future", now.addSecs(5), now, QStringLiteral("Just now"), QStringLiteral("방금 전")},
        {"60 s is one minute", now.addSecs(-60), now, QStringLiteral("1 min ago"), QStringLiteral("1분 전")},
        {"119.9 s still one minute", now.addMSecs(-119900), now, QStringLiteral("1 min ago"), QStringLiteral("1분 전")},
        {"3599 s is 59 minutes", now.addSecs(-3599), now, QStringLiteral("59 min ago"), QStringLiteral("59분 전")},
        {"earlier today", twoHoursAgo, now, QStringLiteral("Today ") + timeOf(twoHoursAgo),
         QStringLiteral("오늘 ") + timeOf(twoHoursAgo)},
        {"30 min before, across midnight, counts minutes", afterMidnight.addSecs(-30 * 60), afterMidnight,
         QStringLiteral("30 min ago"), QStringLiteral("30분 전")},
        {"3 h before, across midnight, is yesterday", threeHoursBeforeMidnight, afterMidnight,
         QStringLiteral("Yesterday ") + timeOf(threeHoursBeforeMidnight),
         QStringLiteral("어제 ") + timeOf(threeHoursBeforeMidnight)},
        {"further back: M/d without leading zeros, the same in both languages", christmasEve, now,
         QStringLiteral("12/24 ") + timeOf(christmasEve), QStringLiteral("12/24 ") + timeOf(christmasEve)},
        {"the fifth of March", local(2025, 3, 5, 8, 0), now, QStringLiteral("3/5 ") + timeOf(local(2025, 3, 5, 8, 0)),
         QStringLiteral("3/5 ") + timeOf(local(2025, 3, 5, 8, 0))},
    };
    for (const Case &c : cases) {
        // Each row runs in both languages on the same two dates, so a difference can come only
        // from the stored language.
        testsupport::clearAppLanguage();
        EXPECT_EQ(relativeTimeText(c.date, c.now), c.english) << c.why;
        testsupport::setAppLanguage(QStringLiteral("ko"));
        EXPECT_EQ(relativeTimeText(c.date, c.now), c.korean) << c.why;
    }
}

TEST_F(SecondaryWindowTexts, RelativeTimeUsesTheLocalDayOfADateStoredInUtc)
{
    // 23:30 UTC on 4 March is 08:30 on 5 March in Seoul: today there, not yesterday.
    const QDateTime stored(QDate(2026, 3, 4), QTime(23, 30), QTimeZone::utc());
    const QDateTime now = local(2026, 3, 5, 15, 0);
    // The expected text needs toLocalTime because timeOf formats the clock of the date as it is
    // stored, which would be 23:30 here instead of 08:30.
    EXPECT_EQ(relativeTimeText(stored, now), QStringLiteral("Today ") + timeOf(stored.toLocalTime()));
}

TEST_F(SecondaryWindowTexts, ShortTimeHasNoSeconds)
{
    // The test programs run in the C locale unless LANG says otherwise; its own short format would show 15:07:42.
    EXPECT_FALSE(shortTimeText(QTime(15, 7, 42)).contains(QStringLiteral("42")));
}

TEST_F(SecondaryWindowTexts, ElapsedTimeIsMinutesAndTwoDigitSeconds)
{
    const QDateTime start = local(2026, 3, 5, 10, 0);
    // Whole seconds count and fractions are dropped: 65900 ms is 65 s, shown as 1:05 and not 1:06.
    // There is no hour field, so 3725000 ms, or 3725 s, is 62 minutes and 5 seconds.
    const struct {
        qint64 ms;
        const char *text;
    } cases[] = {{0, "0:00"}, {5000, "0:05"}, {65900, "1:05"}, {3725000, "62:05"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatElapsedTime(start, start.addMSecs(c.ms)), QString::fromLatin1(c.text)) << c.ms;
}

TEST_F(SecondaryWindowTexts, PreviewSentenceByExactCodeInAnyInterfaceLanguage)
{
    const QString english = QStringLiteral("The quick brown fox jumps over the lazy dog.");
    testsupport::clearAppLanguage();
    EXPECT_EQ(fontPreviewSampleText(QStringLiteral("ko")), QStringLiteral("번역된 텍스트가 이렇게 표시됩니다."));
    EXPECT_EQ(fontPreviewSampleText(QStringLiteral("zh-Hant")), QStringLiteral("翻譯後的文字將以這種方式顯示。"));
    EXPECT_EQ(fontPreviewSampleText(QStringLiteral("fr")), QStringLiteral("Le texte traduit s'affichera de cette façon."));
    EXPECT_EQ(fontPreviewSampleText(QStringLiteral("hi")), QStringLiteral("अनुवादित पाठ इस तरह प्रदर्शित होगा।"));
    // Codes must match exactly. A different case, "zh" without a script, an empty code and a code
    // with a region all get the English sentence.
    for (const char *code : {"en", "EN", "zh", "", "ko-KR"})
        EXPECT_EQ(fontPreviewSampleText(QString::fromLatin1(code)), english) << code;
    // The sentence follows the code passed in: a Korean interface does not change the one for
    // "en".
    testsupport::setAppLanguage(QStringLiteral("ko"));
    EXPECT_EQ(fontPreviewSampleText(QStringLiteral("en")), english);
}

TEST_F(SecondaryWindowTexts, QuestionsInBothLanguages)
{
    testsupport::clearAppLanguage();
    EXPECT_EQ(downloadFontConfirmMessage(QStringLiteral("Noto Serif"), QStringLiteral("2.4MB")),
              QStringLiteral("Download Noto Serif (2.4MB)?"));
    EXPECT_EQ(removeFontConfirmMessage(QStringLiteral("Inter")), QStringLiteral("Are you sure you want to remove 'Inter'?"));
    // The language name is put in as given, so a name in its own script stays so inside an English
    // or Korean question.
    EXPECT_EQ(languagePackMissingMessage(QStringLiteral("日本語")),
              QStringLiteral("日本語 language pack is not installed.\nWould you like to download it now?"));
    testsupport::setAppLanguage(QStringLiteral("ko"));
    EXPECT_EQ(downloadFontConfirmMessage(QStringLiteral("Noto Serif"), QStringLiteral("2.4MB")),
              QStringLiteral("Noto Serif (2.4MB)을 다운로드할까요?"));
    EXPECT_EQ(removeFontConfirmMessage(QStringLiteral("Inter")), QStringLiteral("'Inter' 폰트를 삭제하시겠습니까?"));
    EXPECT_EQ(languagePackMissingMessage(QStringLiteral("日本語")),
              QStringLiteral("日本語 언어팩이 설치되지 않았습니다.\n지금 다운로드할까요?"));
}

TEST_F(SecondaryWindowTexts, ProgramInfoFallsBackWhenTheBuildGaveNoText)
{
    EXPECT_EQ(appVersionString(), QStringLiteral(QUILLORA_VERSION));
    EXPECT_FALSE(appBuildNumber().isEmpty());
    EXPECT_EQ(programInfoText(QVariant(), QStringLiteral("0.0.1")), QStringLiteral("0.0.1"));
    // A number is refused although QVariant could convert it to "7": only a non-empty string
    // replaces the fallback. An invalid variant and an empty string are refused in the same way.
    EXPECT_EQ(programInfoText(QVariant(7), QStringLiteral("0.0.1")), QStringLiteral("0.0.1"));
    EXPECT_EQ(programInfoText(QVariant(QString()), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(programInfoText(QVariant(QStringLiteral("2.3")), QStringLiteral("1")), QStringLiteral("2.3"));
}

} // namespace
