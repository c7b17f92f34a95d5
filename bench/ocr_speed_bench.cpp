// Warm in-process recognition against the `tesseract` command on the same pixels: told the language, as a user
// would run it (`-l eng`, `-l kor`), and with the model the route chose. Targets (ratio of wall times, medians):
// interface text in a label at most 1.0x `tesseract -l eng`; the English paragraph and the Korean paragraph at
// most 0.5x the command told their language. Character accuracy of each reading is printed beside it.
//   build/bench/ocr_speed_bench
#include "BenchSupport.h"
#include "Fixtures.h"
#include "TextFixture.h"

#include "platform/recognition/OpenMpThreadLimit.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TesseractRecognizer.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

namespace {

// Compares the time of the in-process recognizer with that of the tesseract command on a fixed set
// of drawn crops. For each crop the recognizer runs first, because the model it reports decides
// whether the command needs a second series. The crop is then saved as a grayscale PNG at the
// recognizer's own scale, and the command reads that file once told the crop's language and, if
// the models differ, once more with the recognizer's model. Both sides yield a median time and a
// text, from which the ratios, the accuracies and the verdict on the targets are worked out.
constexpr int kRuns = 5;

// One series of runs on one crop: the median wall time, the model used and the text of one
// reading, which is scored later.
struct Timing {
    double ms = 0;
    QString model;
    QString text;
};

// Puts one recognized line on each text line, the same shape as the reference text, which is also
// joined with newlines.
QString joined(const RecognizedText &read)
{
    QStringList lines;
    for (const auto &line : read.lines)
        lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

// Reads the image once untimed, so that loading the models stays out of the figures, then times
// kRuns further readings and returns their median. The model comes from the untimed reading.
Timing timeRecognizer(TesseractRecognizer &recognizer, const QImage &image)
{
    Timing timing;
    Result<RecognizedText> warm = bench::wait(recognizer.recognize(image)); // loads the models
    if (warm.ok()) {
        timing.model = warm.value().model;
        timing.text = joined(warm.value());
    }
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        // Captures come seconds apart: let the previous request's unneeded work finish before timing the next.
        QThread::msleep(300);
        // The timer starts after the pause, so the idle time is not part of the result.
        QElapsedTimer timer;
        timer.start();
        Result<RecognizedText> read = bench::wait(recognizer.recognize(image));
        runs.push_back(timer.nsecsElapsed() / 1e6);
        // The first timed reading replaces the text of the warm-up. If it fails, the warm-up's
        // text stays.
        if (read.ok() && i == 0)
            timing.text = joined(read.value());
    }
    timing.ms = bench::median(runs);
    return timing;
}

// Starts a new process for every run, so each time includes starting the program, loading the
// model and decoding the PNG, which the warm recognizer does not have to repeat. The text is taken
// from the first run.
Timing timeCommand(const QString &imagePath, const QString &model)
{
    // The output name "stdout" makes the command print the text instead of writing a file, and
    // page segmentation mode 6 treats the image as a single uniform block of text.
    QStringList arguments{imagePath, QStringLiteral("stdout"), QStringLiteral("-l"), model,
                          QStringLiteral("--psm"), QStringLiteral("6")};
    // The engine's own rule for the model decides on this option, so the command is set up by
    // model and not by crop.
    if (TesseractEngine::keepsOnlyRealSpaces(model))
        arguments << QStringLiteral("-c") << QStringLiteral("preserve_interword_spaces=1");
    Timing timing;
    timing.model = model;
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        QProcess process;
        // The system environment is copied and extended, so the command still finds its program
        // path and model directory. The limit keeps the command to one OpenMP thread, to match the
        // single thread set up for this process in main.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("tesseract"), arguments);
        process.waitForFinished(120000);
        runs.push_back(timer.nsecsElapsed() / 1e6);
        // Tesseract ends its output with a line break and a page separator; trimming keeps both
        // out of the scored text.
        if (i == 0)
            timing.text = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    timing.ms = bench::median(runs);
    return timing;
}

// Turns a fraction into a percentage with one decimal: 0.9734 becomes "97.3%".
QString percent(double accuracy)
{
    return QStringLiteral("%1%").arg(accuracy * 100, 0, 'f', 1);
}

// Gives the 1, 5 and 15 minute load averages, so that a reader can tell whether other work
// disturbed the timings. getloadavg returns how many values it filled in, and anything but three
// gives "unknown".
QString load()
{
    double averages[3] = {};
    if (getloadavg(averages, 3) != 3)
        return QStringLiteral("unknown");
    return QStringLiteral("%1 %2 %3").arg(averages[0], 0, 'f', 2).arg(averages[1], 0, 'f', 2).arg(averages[2], 0, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    OpenMpThreadLimit::ensureSingleThread(argv);
    // Must be set before QApplication is constructed. A platform chosen by the caller is kept, and
    // "offscreen" is only the default, so no display has to be named.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Holds the PNG files for the command and is deleted with them when main returns.
    QTemporaryDir dir;

    const auto paragraphs = bench::paragraphs();
    // Finds a paragraph by its language code. An unknown code yields the first paragraph, so the
    // list must not be empty.
    auto paragraphOf = [&](const QString &code) {
        for (const auto &p : paragraphs)
            if (p.language == code)
                return p;
        return paragraphs.front();
    };
    const bench::Paragraph en = paragraphOf(QStringLiteral("en"));
    // Two lines come from the shared paragraph and two are added here, so the shared paragraph
    // must have at least two lines. The same list is both drawn and used as the reference text.
    const QStringList english{en.lines[0], en.lines[1],
                              QStringLiteral("Tickets bought for the park remain valid for the new place,"),
                              QStringLiteral("and the doors open half an hour earlier than announced.")};
    const bench::Paragraph ko = paragraphOf(QStringLiteral("ko"));
    const QStringList korean{ko.lines[0], ko.lines[1], QString::fromUtf8("공원 입장권은 새 장소에서도 그대로 사용할 수 있으며"),
                             QString::fromUtf8("입장은 안내된 시간보다 삼십 분 일찍 시작됩니다.")};
    const QString dejaVu = QStringLiteral("DejaVu Sans");

    // The table below fills the fields by position, so their order must match its entries.
    struct Crop {
        QString name;
        QImage image;
        QStringList truth;  // empty: not scored
        QString language;   // the model a user tells the command, empty: none
        double target = 0;  // the largest ratio to that command, 0: none
    } crops[] = {
        {QStringLiteral("label, 20 px"), bench::label(bench::englishLabelLines(), dejaVu, 20, QSize(920, 240)),
         bench::englishLabelLines(), QStringLiteral("eng"), 1.0},
        {QStringLiteral("label, 14 px"), bench::label(bench::englishLabelLines(), dejaVu, 14, QSize(660, 140)),
         bench::englishLabelLines(), QStringLiteral("eng"), 0},
        {QStringLiteral("label, 12 px"), bench::label(bench::englishLabelLines(), dejaVu, 12, QSize(580, 120)),
         bench::englishLabelLines(), QStringLiteral("eng"), 0},
        {QStringLiteral("English paragraph"),
         bench::onCanvas(testsupport::renderTextImage(english, en.family, 16), QSize(1000, 200)), english,
         QStringLiteral("eng"), 0.5},
        {QStringLiteral("Korean paragraph"),
         bench::onCanvas(testsupport::renderTextImage(korean, ko.family, 16), QSize(1000, 200)), korean,
         QStringLiteral("kor"), 0.5},
        {QStringLiteral("Korean label, 13 px"),
         bench::label(bench::koreanLabelLines(), ko.family, 13, QSize(520, 120)), bench::koreanLabelLines(),
         QStringLiteral("kor"), 0},
        {QStringLiteral("Korean, 1.5 lines"),
         bench::onCanvas(testsupport::renderTextImage(korean, ko.family, 16, false, 1.5), QSize(1000, 200)), korean,
         QStringLiteral("kor"), 0},
        {QStringLiteral("Full screen"), bench::desktopScreen(), {}, QStringLiteral("eng"), 0},
    };

    bench::print(QStringLiteral("OCR speed: median of %1 warm runs, 0.3 s idle before each; load average at start %2 on %3 "
                                "cores. The command reads the same pixels (the grayscale image at the route's scale) "
                                "with --psm 6 and OMP_THREAD_LIMIT=1, told the language (`-l eng`, `-l kor`) and with "
                                "the model the route chose; accuracy is the character accuracy of each reading.")
                     .arg(kRuns)
                     .arg(load())
                     .arg(QThread::idealThreadCount()));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10")
                     .arg(QStringLiteral("crop"), -19)
                     .arg(QStringLiteral("size"), -9)
                     .arg(QStringLiteral("route"), -18)
                     .arg(QStringLiteral("told the language"), -24)
                     .arg(QStringLiteral("ratio"), 5)
                     .arg(QStringLiteral("target"), -10)
                     .arg(QStringLiteral("route's model"), -24)
                     .arg(QStringLiteral("ratio"), 5)
                     .arg(QStringLiteral("scale"), 5)
                     .arg(QString()));
    bool met = true;
    // One recognizer serves all crops, and each crop still gets its own untimed reading first.
    auto recognizer = std::make_shared<TesseractRecognizer>();
    for (const Crop &crop : crops) {
        const Timing route = timeRecognizer(*recognizer, crop.image);

        // The command reads what the engines read: the grayscale image, enlarged as the route enlarges it.
        const int scale = TesseractRecognizer::recognitionScale(crop.image.size());
        QImage gray = crop.image.convertToFormat(QImage::Format_Grayscale8);
        if (scale > 1)
            gray = gray.scaled(gray.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Builds a file name without spaces or commas: "label, 20 px" becomes "label_20_px.png".
        // Crop names must stay distinct after this step, or two crops would share a file.
        const QString path = dir.filePath(crop.name.simplified().replace(QLatin1Char(' '), QLatin1Char('_'))
                                              .remove(QLatin1Char(',')) + QStringLiteral(".png"));
        gray.save(path);
        const Timing told = timeCommand(path, crop.language);
        // When the recognizer chose the very model the command was told, the series just measured
        // is reused, and both ratio columns show the same number.
        const Timing sameModel = route.model == crop.language ? told : timeCommand(path, route.model);
        // A crop without reference text gets no score. Otherwise the score starts with a space,
        // because it is placed directly after "ms".
        auto accuracy = [&](const Timing &t) {
            return crop.truth.isEmpty() ? QStringLiteral("")
                                        : QStringLiteral(" ") +
                                              percent(testsupport::characterAccuracy(
                                                  crop.truth.join(QLatin1Char('\n')), t.text));
        };
        // Below 1 the recognizer is faster: 60 ms against 200 ms gives 0.30, which meets a target
        // of 0.5.
        const double ratio = route.ms / told.ms;
        QString target = QStringLiteral("-");
        // A target of 0 prints "-" and leaves the verdict alone. Once one crop misses its target,
        // met stays false for the rest of the run.
        if (crop.target > 0) {
            met = met && ratio <= crop.target;
            target = QStringLiteral("<= %1 %2").arg(crop.target, 0, 'f', 1).arg(ratio <= crop.target ? QStringLiteral("met")
                                                                                                     : QStringLiteral("NOT"));
        }
        bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9")
                         .arg(crop.name, -19)
                         .arg(QStringLiteral("%1x%2").arg(crop.image.width()).arg(crop.image.height()), -9)
                         .arg(QStringLiteral("%1 ms%2 [%3]").arg(route.ms, 0, 'f', 0).arg(accuracy(route), route.model), -18)
                         .arg(QStringLiteral("-l %1 %2 ms%3").arg(told.model).arg(told.ms, 0, 'f', 0).arg(accuracy(told)), -24)
                         .arg(ratio, 5, 'f', 2)
                         .arg(target, -10)
                         .arg(QStringLiteral("-l %1 %2 ms").arg(sameModel.model).arg(sameModel.ms, 0, 'f', 0), -24)
                         .arg(route.ms / sameModel.ms, 5, 'f', 2)
                         .arg(scale, 5));
    }
    bench::print(QStringLiteral("peak memory: %1 MB; load average at the end %2").arg(bench::peakMemoryMb(), 0, 'f', 0).arg(load()));
    bench::print(met ? QStringLiteral("targets met on every crop that has one")
                     : QStringLiteral("target NOT met on at least one crop"));
    // The verdict is in the printed text only; the exit status is 0 whether or not the targets
    // were met.
    return 0;
}
