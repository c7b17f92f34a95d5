// Screen text as users meet it, against the plain `tesseract` command on the same pixels: grey and low-contrast
// interface text on light and dark backgrounds, selection and link colours, condensed type, messages beside an icon,
// grey Korean, real xterms (bitmap and Xft fonts, dark themes, bold and underlined text, wrapped lines, the cursor
// after a prompt or below the text) and real Qt widgets (dialogs, menus, disabled controls, item views, tool tips and
// bars, a selected word), all photographed through the screen capturer. The program reads as it does for the user
// (no language given); the command is told the language (`tesseract IMAGE - -l eng --psm 6`, kor for Korean,
// OMP_THREAD_LIMIT=1). Per case: both character accuracies, the lines shown / returned by the program / returned by
// the command, and "NO TEXT" where the program found nothing while the command read text. Targets: at least the
// command's accuracy minus 1 point on every case, never "NO TEXT", no line lost. Run inside the desktop session:
//   bash scripts/desktop-session.sh build/bench/screen_text_bench [--save DIR] [--only CLASS] [--match TEXT]
// With --save, every photograph is kept in DIR as a PNG; with --only, only the cases of that class are photographed
// and read ("terminal", "grey on light", "menu", "disabled", "item view", "tip and bar", "selection", ...); with
// --match, only the cases whose name holds TEXT (any case of letters) are read. With QUILLORA_BENCH_VERBOSE=1 in the
// environment, both readings of every case are printed after the table; with QUILLORA_BENCH_VERBOSE=failing, only
// those of the cases that missed a target (below, NO TEXT, a line lost).
#include "BenchSupport.h"
#include "LineCoverage.h"
#include "ScreenShot.h"
#include "ScreenTextCases.h"
#include "TesseractCommand.h"
#include "TextFixture.h"

#include "core/recognition/VisionOCRProvider.h"
#include "platform/recognition/OpenMpThreadLimit.h"
#include "platform/tesseract/TesseractRecognizer.h"

#include <QApplication>
#include <QDir>

#include <map>
#include <vector>

namespace {

struct Row {
    const bench::ScreenTextCase *subject = nullptr;
    double program = 0;
    double command = 0;
    int programLines = 0;
    int commandLines = 0;
    int programLost = 0;
    int commandLost = 0;
    bool noText = false;
    bool missed = false; // below the command's minus 1 point, NO TEXT or a line lost
    QString model;
    double ms = 0;
};

struct Summary {
    int cases = 0;
    double worst = 1e9; // program - command, in points
    QString worstCase;
    int lost = 0;
    int commandLost = 0;
    int noText = 0;
    int belowTarget = 0;

    void add(const Row &row)
    {
        const double difference = (row.program - row.command) * 100;
        ++cases;
        if (difference < worst) {
            worst = difference;
            worstCase = row.subject->name;
        }
        lost += row.programLost;
        commandLost += row.commandLost;
        noText += row.noText ? 1 : 0;
        belowTarget += difference < -1.0 ? 1 : 0;
    }
};

QString fileNameOf(const bench::ScreenTextCase &c, size_t index)
{
    QString name = QStringLiteral("%1-%2-%3").arg(index, 2, 10, QLatin1Char('0')).arg(c.kind, c.name);
    for (QChar &ch : name)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('-'))
            ch = QLatin1Char('_');
    return name + QStringLiteral(".png");
}

} // namespace

int main(int argc, char **argv)
{
    OpenMpThreadLimit::ensureSingleThread(argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QString saveDir;
    QString onlyKind;
    QString match;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--save") == 0)
            saveDir = QString::fromLocal8Bit(argv[i + 1]);
        if (qstrcmp(argv[i], "--only") == 0)
            onlyKind = QString::fromLocal8Bit(argv[i + 1]);
        if (qstrcmp(argv[i], "--match") == 0)
            match = QString::fromLocal8Bit(argv[i + 1]);
    }
    bench::ScreenShot shot;
    if (!shot.hasScreen()) {
        bench::print(QStringLiteral("no screen"));
        return 1;
    }
    std::vector<bench::ScreenTextCase> cases = bench::screenTextCases(shot, onlyKind);
    shot.hide();
    std::erase_if(cases, [&](const bench::ScreenTextCase &c) {
        return !match.isEmpty() && !c.name.contains(match, Qt::CaseInsensitive);
    });
    if (cases.empty()) {
        bench::print(QStringLiteral("no case of class \"%1\" named with \"%2\"").arg(onlyKind, match));
        return 1;
    }
    if (!saveDir.isEmpty()) {
        QDir().mkpath(saveDir);
        for (size_t i = 0; i < cases.size(); ++i)
            if (!cases[i].image.isNull())
                cases[i].image.save(QDir(saveDir).filePath(fileNameOf(cases[i], i)));
    }

    auto recognizer = std::make_shared<TesseractRecognizer>();
    std::vector<Row> rows;
    std::vector<QString> programTexts;
    for (const bench::ScreenTextCase &c : cases) {
        Row row;
        row.subject = &c;
        QString text;
        if (!c.image.isNull()) {
            QElapsedTimer timer;
            timer.start();
            const Result<RecognizedText> read = bench::wait(recognizer->recognize(c.image));
            row.ms = timer.nsecsElapsed() / 1e6;
            if (read.ok()) {
                row.model = read.value().model;
                const Result<OCRResult> result = VisionOCRProvider::resultFrom(read.value());
                if (result.ok())
                    text = result.value().text;
            } else {
                row.model = QStringLiteral("error");
            }
        }
        programTexts.push_back(text);
        rows.push_back(row);
    }
    std::vector<bench::TesseractCommand::Job> jobs;
    for (const bench::ScreenTextCase &c : cases)
        jobs.push_back({c.image, c.language});
    const std::vector<QString> commandTexts = bench::TesseractCommand::readAll(jobs);

    bench::print(QStringLiteral("Screen text: character accuracy (whitespace not counted) of the program (no language "
                                "given, the winning model in brackets) and of `tesseract IMAGE - -l LANG --psm 6` "
                                "(OMP_THREAD_LIMIT=1) on the same captured pixels; lines: shown / program / command; "
                                "lost: lines shown that the reading lacks (program / command)"));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8")
                     .arg(QStringLiteral("class"), -13)
                     .arg(QStringLiteral("case"), -50)
                     .arg(QStringLiteral("program"), -20)
                     .arg(QStringLiteral("command"), -13)
                     .arg(QStringLiteral("diff"), 6)
                     .arg(QStringLiteral("lines"), -8)
                     .arg(QStringLiteral("lost"), -5)
                     .arg(QString()));
    std::map<QString, Summary> summaries;
    std::vector<QString> order;
    Summary overall;
    bool captureFailed = false;
    for (size_t i = 0; i < cases.size(); ++i) {
        const bench::ScreenTextCase &c = cases[i];
        Row &row = rows[i];
        if (c.image.isNull()) {
            captureFailed = true;
            bench::print(QStringLiteral("%1 | %2 | the picture could not be taken").arg(c.kind, -13).arg(c.name, -50));
            continue;
        }
        const QString expected = c.lines.join(QLatin1Char('\n'));
        row.program = testsupport::characterAccuracy(expected, programTexts[i]);
        row.command = testsupport::characterAccuracy(expected, commandTexts[i]);
        row.programLines = bench::LineCoverage::nonBlankLines(programTexts[i]);
        row.commandLines = bench::LineCoverage::nonBlankLines(commandTexts[i]);
        row.programLost = bench::LineCoverage::lostLines(c.lines, programTexts[i]);
        row.commandLost = bench::LineCoverage::lostLines(c.lines, commandTexts[i]);
        row.noText = row.programLines == 0 && row.commandLines > 0;
        if (!summaries.count(c.kind))
            order.push_back(c.kind);
        summaries[c.kind].add(row);
        overall.add(row);
        const double difference = (row.program - row.command) * 100;
        QStringList flags;
        if (row.noText)
            flags << QStringLiteral("NO TEXT");
        if (difference < -1.0)
            flags << QStringLiteral("below");
        if (row.programLost > 0)
            flags << QStringLiteral("LOST %1").arg(row.programLost);
        row.missed = !flags.isEmpty();
        bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8")
                         .arg(c.kind, -13)
                         .arg(c.name, -50)
                         .arg(QStringLiteral("%1% [%2]").arg(row.program * 100, 5, 'f', 1).arg(row.model), -20)
                         .arg(QStringLiteral("%1% -l %2").arg(row.command * 100, 5, 'f', 1).arg(c.language), -13)
                         .arg(difference, 6, 'f', 1)
                         .arg(QStringLiteral("%1/%2/%3").arg(c.lines.size()).arg(row.programLines).arg(row.commandLines), -8)
                         .arg(QStringLiteral("%1/%2").arg(row.programLost).arg(row.commandLost), -5)
                         .arg(flags.join(QLatin1Char(' '))));
    }
    if (qEnvironmentVariableIsSet("QUILLORA_BENCH_VERBOSE")) {
        const bool onlyMissed = qEnvironmentVariable("QUILLORA_BENCH_VERBOSE") == QLatin1String("failing");
        for (size_t i = 0; i < cases.size(); ++i)
            if (!onlyMissed || rows[i].missed)
                bench::print(QStringLiteral("--- %1\n[program]\n%2\n[command]\n%3")
                                 .arg(cases[i].name, programTexts[i], commandTexts[i]));
    }
    auto summaryLine = [](const QString &name, const Summary &s) {
        return QStringLiteral("%1: %2 cases, worst program - command %3 points (%4), lost lines %5 (command %6), "
                              "NO TEXT %7, below the command's minus 1 point %8")
            .arg(name)
            .arg(s.cases)
            .arg(s.worst, 0, 'f', 1)
            .arg(s.worstCase)
            .arg(s.lost)
            .arg(s.commandLost)
            .arg(s.noText)
            .arg(s.belowTarget);
    };
    for (const QString &kind : order)
        bench::print(summaryLine(QStringLiteral("class ") + kind, summaries[kind]));
    bench::print(summaryLine(QStringLiteral("overall"), overall));
    std::vector<double> times;
    for (const Row &row : rows)
        times.push_back(row.ms);
    bench::print(QStringLiteral("program's reading time: median %1 ms, max %2 ms (the first includes loading models)")
                     .arg(bench::median(times), 0, 'f', 0)
                     .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 0));
    const bool met = overall.noText == 0 && overall.lost == 0 && overall.belowTarget == 0 && !captureFailed;
    bench::print(met ? QStringLiteral("targets met on every case")
                     : QStringLiteral("targets NOT met: %1 case(s) below the command's minus 1 point, %2 NO TEXT, %3 "
                                      "line(s) lost%4")
                           .arg(overall.belowTarget)
                           .arg(overall.noText)
                           .arg(overall.lost)
                           .arg(captureFailed ? QStringLiteral(", a picture could not be taken") : QString()));
    return 0;
}
