// Text as users meet it on a screen, read by the recognizer with no language given: every line comes back, and
// the reading is as good as a clean render's.
#include "platform/tesseract/TesseractRecognizer.h"

#include "ScreenText.h"
#include "TestSupport.h"
#include "TextFixture.h"

#include <gtest/gtest.h>

namespace {

QStringList read(const QImage &image)
{
    std::optional<Result<RecognizedText>> result;
    QObject context;
    TesseractRecognizer::shared()->recognize(image).then(&context, [&](Result<RecognizedText> r) { result.emplace(r); });
    if (!testsupport::waitFor([&] { return result.has_value(); }, 60000) || !result->ok())
        return {QStringLiteral("<failed>")};
    QStringList lines;
    for (const auto &line : result->value().lines)
        lines << line.text;
    return lines;
}

const QStringList kListing{
    QStringLiteral("total 24"),
    QStringLiteral("-rw-r--r-- 1 anna staff  1423 Mar  4 09:12 README.md"),
    QStringLiteral("-rwxr-xr-x 1 anna staff  8812 Mar  4 09:15 build.sh"),
    QStringLiteral("drwxr-xr-x 3 anna staff  4096 Mar  5 17:40 docs"),
    QStringLiteral("-rw-r--r-- 1 anna staff 20480 Mar  6 11:02 notes.txt"),
    QStringLiteral("The build finished without errors in four seconds."),
};

const QStringList kMessage{QStringLiteral("Your changes will be saved automatically"),
                           QStringLiteral("when you close this window. Quarterly"),
                           QStringLiteral("reports are driven by the latest data.")};

testsupport::ScreenText text(QStringList lines, const char *family, int size, const char *ink, const char *ground)
{
    testsupport::ScreenText t;
    t.lines = std::move(lines);
    t.family = QString::fromUtf8(family);
    t.pixelSize = size;
    t.ink = QColor(QString::fromLatin1(ink));
    t.ground = QColor(QString::fromLatin1(ground));
    return t;
}

} // namespace

TEST(ScreenTextRecognition, EveryLineOfEveryContrastIsRead)
{
    struct Case {
        const char *what;
        testsupport::ScreenText text;
    };
    std::vector<Case> cases{
        {"a grey placeholder", text(kMessage.mid(0, 2), "DejaVu Sans", 15, "#999999", "#ffffff")},
        {"light grey on off-white", text(kMessage, "Noto Sans", 13, "#aaaaaa", "#fafafa")},
        {"dark theme secondary text", text(kMessage, "DejaVu Sans", 14, "#8c8c8c", "#1e1e1e")},
        {"white on the selection colour", text(kMessage.mid(0, 2), "DejaVu Sans", 14, "#ffffff", "#3584e4")},
        {"condensed small grey on grey", text(kMessage, "DejaVu Sans Condensed", 12, "#5a5a5a", "#ececec")},
        {"grey Korean", text({QString::fromUtf8("검색어를 입력하세요"), QString::fromUtf8("변경 사항은 자동으로 저장됩니다")},
                             "NanumBarunGothic", 15, "#999999", "#ffffff")},
        {"a terminal, its last line above the cursor", text(kListing, "DejaVu Sans Mono", 13, "#000000", "#ffffff")},
        {"a dark terminal", text(kListing, "DejaVu Sans Mono", 12, "#d0d0d0", "#1e1e1e")},
        {"a message beside an icon", text(kMessage, "DejaVu Sans", 14, "#222222", "#f6f5f4")},
    };
    cases[6].text.terminal = true;
    cases[7].text.terminal = true;
    cases[8].text.iconSize = 40;
    for (const Case &c : cases) {
        const QStringList lines = read(c.text.render());
        EXPECT_EQ(lines.size(), c.text.lines.size()) << c.what << ": " << qPrintable(lines.join(QLatin1String(" | ")));
        EXPECT_GE(testsupport::characterAccuracy(c.text.lines.join(QLatin1Char('\n')), lines.join(QLatin1Char('\n'))),
                  0.95)
            << c.what << ": " << qPrintable(lines.join(QLatin1String(" | ")));
    }
}

TEST(ScreenTextRecognition, TheDotsOfFileTypesInInterfaceTypeAreRead)
{
    // Type of 14-16 px is read as it is; a line of it the Latin model reads unsurely so (a dot at the start of a
    // word dropped or taken for a quote) is read again enlarged.
    const QStringList types{QStringLiteral("Drop files here to upload them (up to 2 GB each)."),
                            QStringLiteral("Supported: .pdf, .odt, .docx and .txt")};
    const QStringList pictures{QStringLiteral("Allowed: .png, .jpg and .svg (up to 20 MB)"),
                               QStringLiteral("Larger pictures are scaled down to 4096 pixels.")};
    struct Case {
        const char *what;
        testsupport::ScreenText text;
    } cases[] = {
        {"grey on white, 14 px", text(types, "Noto Sans", 14, "#808080", "#ffffff")},
        {"grey on white, 16 px", text(types, "DejaVu Sans", 16, "#999999", "#ffffff")},
        {"grey on dark, 15 px", text(pictures, "DejaVu Sans", 15, "#9a9a9a", "#242424")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(read(c.text.render()).join(QLatin1Char('\n')).toStdString(), c.text.lines.join(QLatin1Char('\n')).toStdString())
            << c.what;
    }
}

TEST(ScreenTextRecognition, ATerminalOfKoreanUnderACommandInLatinLettersIsReadAsKorean)
{
    // Detection looks at lines from the whole block: here the first two are Latin, the four under them Korean
    // (read by the Latin model, Hangul comes out as Latin letters with Vietnamese marks).
    testsupport::ScreenText terminal = text({QStringLiteral("$ make"), QStringLiteral("gcc -O2 -c main.c -o main.o"),
                                             QString::fromUtf8("main.c:42:17: 오류: 'window'가 선언되지 않았습니다"),
                                             QString::fromUtf8("main.c:58:5: 경고: 사용하지 않는 변수 'count'"),
                                             QString::fromUtf8("make: *** [Makefile:12: main.o] 오류 1"),
                                             QString::fromUtf8("빌드에 실패했습니다. 위의 오류를 고치고 다시 시도하세요.")},
                                            "Noto Sans Mono CJK KR", 11, "#000000", "#ffffff");
    terminal.terminal = true;
    std::optional<Result<RecognizedText>> result;
    QObject context;
    TesseractRecognizer::shared()->recognize(terminal.render()).then(&context, [&](Result<RecognizedText> r) {
        result.emplace(r);
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return result.has_value(); }, 60000));
    ASSERT_TRUE(result->ok());
    QStringList lines;
    for (const auto &line : result->value().lines)
        lines << line.text;
    EXPECT_TRUE(result->value().model.startsWith(QLatin1String("kor"))) << qPrintable(result->value().model);
    EXPECT_GE(testsupport::characterAccuracy(terminal.lines.join(QLatin1Char('\n')), lines.join(QLatin1Char('\n'))), 0.85)
        << qPrintable(lines.join(QLatin1String(" | ")));
}
