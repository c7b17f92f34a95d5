// What a history row shows for an entry, collapsed and expanded, and what its context menu offers.
#include "TestSupport.h"
#include "screens/history/HistoryRowContent.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using HistoryRowContent::Action;
using Kind = HistoryRowContent::MainText::Kind;

// Checks, without building a widget, what rowContent(), menuActions() and languageName() return
// for hand-built records. entry() makes a record with a fresh id and the current time, so a test
// varies just the translation, error, source text and languages. Those records run through a table
// of cases, each seen collapsed or expanded, and then through checks of how a language code
// becomes a name. The fixture fixes the default QLocale around each test, so the names looked up
// do not depend on the machine's own locale.
TranslationRecord entry(std::optional<QString> translation, std::optional<QString> error, QString source,
                        std::optional<QString> sourceLanguage, QString target = QStringLiteral("ko"))
{
    TranslationRecord record;
    record.id = QUuid::createUuid();
    record.timestamp = QDateTime::currentDateTimeUtc();
    record.sourceText = std::move(source);
    record.translatedText = std::move(translation);
    record.errorMessage = std::move(error);
    record.sourceLanguageCode = std::move(sourceLanguage);
    record.targetLanguageCode = std::move(target);
    return record;
}

class HistoryRowContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // the next line replaces that default. TearDown puts the copy back, because the default is
        // process-wide and would otherwise leak into later tests.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_locale); }
    QLocale m_locale;
};

TEST_F(HistoryRowContentTest, RowsBySuccessFailureSourceAndExpansion)
{
    const QString hello = QStringLiteral("Hello");
    // One row per case: the inputs first (record, expanded), then the expected content. In
    // mainLines and sourceLines, 0 stands for no limit, so a collapsed success expects 2 and 1 and
    // the same entry expanded expects 0 and 0. An empty main means that neither a translation nor
    // an error is shown, and mainLines and labelled are then not compared.
    const struct {
        const char *why;
        TranslationRecord record;
        bool expanded;
        bool success;
        bool sourceName;
        std::optional<Kind> main;
        int mainLines;
        bool labelled;
        bool source;
        int sourceLines;
        bool copyTranslation;
        bool copyOriginal;
        QList<Action> menu;
    } cases[] = {
        {"success with a source language, collapsed", entry(QStringLiteral("안녕"), {}, hello, QStringLiteral("en")),
         false, true, true, Kind::Translation, 2, false, true, 1, false, false,
         {Action::CopyTranslation, Action::CopyOriginal, Action::Delete}},
        {"the same expanded: labelled, no limits, both buttons",
         entry(QStringLiteral("안녕"), {}, hello, QStringLiteral("en")), true, true, true, Kind::Translation, 0, true,
         true, 0, true, true, {Action::CopyTranslation, Action::CopyOriginal, Action::Delete}},
        {"success with a detected source: target name only", entry(QStringLiteral("안녕"), {}, hello, std::nullopt),
         false, true, false, Kind::Translation, 2, false, true, 1, false, false,
         {Action::CopyTranslation, Action::CopyOriginal, Action::Delete}},
        {"failure collapsed: the error on one line", entry({}, QStringLiteral("Network down"), hello, std::nullopt),
         false, false, false, Kind::Error, 1, false, true, 1, false, false, {Action::CopyOriginal, Action::Delete}},
        {"failure expanded: no limit, no Copy Translation", entry({}, QStringLiteral("Network down"), hello, std::nullopt),
         true, false, false, Kind::Error, 0, false, true, 0, false, true, {Action::CopyOriginal, Action::Delete}},
        {"failure without source text: no source, no Copy Original button, but the menu keeps it",
         entry({}, QStringLiteral("No text"), QString(), std::nullopt), true, false, false, Kind::Error, 0, false,
         false, 0, false, false, {Action::CopyOriginal, Action::Delete}},
        {"neither translation nor error: nothing in that place", entry({}, {}, hello, std::nullopt), true, false,
         false, std::nullopt, 0, false, true, 0, false, true, {Action::CopyOriginal, Action::Delete}},
    };
    for (const auto &c : cases) {
        const HistoryRowContent::Content row = HistoryRowContent::rowContent(c.record, c.expanded, QDateTime::currentDateTime());
        EXPECT_EQ(row.success, c.success) << c.why;
        EXPECT_EQ(row.statusSymbol, c.success ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"))
            << c.why;
        EXPECT_EQ(row.sourceLanguageName.has_value(), c.sourceName) << c.why;
        EXPECT_EQ(row.chevronSymbol, c.expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down")) << c.why;
        // A fatal check, since the block below reads both optionals: if just one of them were set,
        // going on would dereference an empty one. Failing here ends the whole test, so the later
        // cases are not run.
        ASSERT_EQ(row.main.has_value(), c.main.has_value()) << c.why;
        if (row.main) {
            EXPECT_EQ(row.main->kind, *c.main) << c.why;
            EXPECT_EQ(row.main->maxLines, c.mainLines) << c.why;
            // Selectability has no column of its own because it follows from the kind: a
            // translation can be selected, an error cannot.
            EXPECT_EQ(row.main->selectable, *c.main == Kind::Translation) << c.why;
            EXPECT_EQ(row.main->labelled, c.labelled) << c.why;
        }
        EXPECT_EQ(row.source.has_value(), c.source) << c.why;
        // The line limit matters just when a source is shown. The case with an empty source text
        // expects none, so its sourceLines value is not compared.
        if (row.source) {
            EXPECT_EQ(row.sourceMaxLines, c.sourceLines) << c.why;
        }
        EXPECT_EQ(row.divider, c.expanded) << c.why << ": the divider always follows when expanded";
        EXPECT_EQ(row.copyTranslationButton, c.copyTranslation) << c.why;
        EXPECT_EQ(row.copyOriginalButton, c.copyOriginal) << c.why;
        // menuActions() takes the record alone, so the menu cannot depend on expansion. That is
        // why the collapsed and expanded cases of one entry list the same actions, even where the
        // copy buttons differ.
        EXPECT_EQ(HistoryRowContent::menuActions(c.record), c.menu) << c.why;
    }
}

TEST_F(HistoryRowContentTest, LanguageNamesFromTheSystemLocaleOrTheStoredCode)
{
    const HistoryRowContent::Content row = HistoryRowContent::rowContent(
        entry(QStringLiteral("x"), {}, QStringLiteral("y"), QStringLiteral("en")), false, QDateTime::currentDateTime());
    EXPECT_FALSE(row.sourceLanguageName->isEmpty());
    EXPECT_NE(*row.sourceLanguageName, QStringLiteral("en")) << "a language the locale can name";
    EXPECT_NE(HistoryRowContent::languageName(QStringLiteral("zh-Hant")),
              HistoryRowContent::languageName(QStringLiteral("zh-Hans")))
        << "the script of a stored identifier is kept";
    // Codes that the locale cannot name come back unchanged, so the row still has something to
    // show: "zz" in gives "zz" out.
    for (const char *unknown : {"qqq", "x-private", "zz"})
        EXPECT_EQ(HistoryRowContent::languageName(QString::fromLatin1(unknown)), QString::fromLatin1(unknown)) << unknown;
    // The interface language does not choose the names.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    // The name on the right was computed before the switch to Korean, so equality shows that the
    // switch left the lookup alone.
    EXPECT_EQ(HistoryRowContent::languageName(QStringLiteral("en")), *row.sourceLanguageName);
    testsupport::clearAppLanguage();
}

} // namespace
