// Warm in-process recognition against the `tesseract` command on the same crops and models.
// Target: the warm route at most 0.5x the command's wall time on each crop.
#include "BenchSupport.h"
#include "Fixtures.h"
#include "TextFixture.h"

#include "platform/recognition/OpenMpThreadLimit.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TesseractRecognizer.h"

#include <QApplication>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

namespace {

constexpr int kRuns = 5;

struct Timing {
    double ms = 0;
    QString model;
    QString text;
};

Timing timeRecognizer(TesseractRecognizer &recognizer, const QImage &image)
{
    Timing timing;
    Result<RecognizedText> warm = bench::wait(recognizer.recognize(image)); // loads the models
    if (warm.ok())
        timing.model = warm.value().model;
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        // Captures come seconds apart: let the previous request's unneeded work finish before timing the next.
        QThread::msleep(300);
        QElapsedTimer timer;
        timer.start();
        Result<RecognizedText> read = bench::wait(recognizer.recognize(image));
        runs.push_back(timer.nsecsElapsed() / 1e6);
        if (read.ok() && i == 0) {
            QStringList lines;
            for (const auto &line : read.value().lines)
                lines << line.text;
            timing.text = lines.join(QLatin1Char('\n'));
        }
    }
    timing.ms = bench::median(runs);
    return timing;
}

double timeCommand(const QString &imagePath, const QString &model)
{
    QStringList arguments{imagePath, QStringLiteral("stdout"), QStringLiteral("-l"), model,
                          QStringLiteral("--psm"), QStringLiteral("6")};
    if (TesseractEngine::keepsOnlyRealSpaces(model))
        arguments << QStringLiteral("-c") << QStringLiteral("preserve_interword_spaces=1");
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral("tesseract"), arguments);
        process.waitForFinished(120000);
        runs.push_back(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(runs);
}

} // namespace

int main(int argc, char **argv)
{
    OpenMpThreadLimit::ensureSingleThread(argv);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;

    const auto paragraphs = bench::paragraphs();
    auto paragraphOf = [&](const QString &code) {
        for (const auto &p : paragraphs)
            if (p.language == code)
                return p;
        return paragraphs.front();
    };
    const bench::Paragraph en = paragraphOf(QStringLiteral("en"));
    const QStringList english{en.lines[0], en.lines[1],
                              QStringLiteral("Tickets bought for the park remain valid for the new place,"),
                              QStringLiteral("and the doors open half an hour earlier than announced.")};
    const bench::Paragraph ko = paragraphOf(QStringLiteral("ko"));
    const QStringList korean{ko.lines[0], ko.lines[1], QString::fromUtf8("공원 입장권은 새 장소에서도 그대로 사용할 수 있으며"),
                             QString::fromUtf8("입장은 안내된 시간보다 삼십 분 일찍 시작됩니다.")};

    struct Crop {
        QString name;
        QImage image;
    } crops[] = {
        {QStringLiteral("English paragraph"),
         bench::onCanvas(testsupport::renderTextImage(english, en.family, 16), QSize(1000, 200))},
        {QStringLiteral("Korean paragraph"),
         bench::onCanvas(testsupport::renderTextImage(korean, ko.family, 16), QSize(1000, 200))},
        {QStringLiteral("Korean, 1.5 lines"),
         bench::onCanvas(testsupport::renderTextImage(korean, ko.family, 16, false, 1.5), QSize(1000, 200))},
        {QStringLiteral("Full screen"), bench::desktopScreen()},
    };

    bench::print(QStringLiteral("OCR speed: median of %1 warm runs; the command reads the same pixels with the model the "
                                "route chose (OMP_THREAD_LIMIT=1 everywhere). route = detection + the script's models "
                                "(+ the others when unsure); model only = the chosen model alone, warm; 0.3 s idle before each timed run")
                     .arg(kRuns));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8")
                     .arg(QStringLiteral("crop"), -18)
                     .arg(QStringLiteral("size"), -9)
                     .arg(QStringLiteral("model"), -12)
                     .arg(QStringLiteral("command ms"), 10)
                     .arg(QStringLiteral("route ms"), 9)
                     .arg(QStringLiteral("ratio"), 6)
                     .arg(QStringLiteral("model only ms"), 13)
                     .arg(QStringLiteral("ratio"), 6));
    bool met = true;
    auto recognizer = std::make_shared<TesseractRecognizer>();
    for (const Crop &crop : crops) {
        const Timing route = timeRecognizer(*recognizer, crop.image);
        TesseractRecognizer fixed;
        fixed.setFixedModel(route.model);
        const Timing single = timeRecognizer(fixed, crop.image);

        // The command reads what the engines read: the grayscale image, enlarged as the route enlarges it.
        const int scale = TesseractRecognizer::recognitionScale(crop.image.size());
        QImage gray = crop.image.convertToFormat(QImage::Format_Grayscale8);
        if (scale > 1)
            gray = gray.scaled(gray.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString path = dir.filePath(crop.name.simplified().replace(QLatin1Char(' '), QLatin1Char('_')) +
                                          QStringLiteral(".png"));
        gray.save(path);
        const double command = timeCommand(path, route.model);
        const double ratio = route.ms / command;
        met = met && ratio <= 0.5;
        bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8")
                         .arg(crop.name, -18)
                         .arg(QStringLiteral("%1x%2").arg(crop.image.width()).arg(crop.image.height()), -9)
                         .arg(route.model, -12)
                         .arg(command, 10, 'f', 0)
                         .arg(route.ms, 9, 'f', 0)
                         .arg(ratio, 6, 'f', 2)
                         .arg(single.ms, 13, 'f', 0)
                         .arg(single.ms / command, 6, 'f', 2));
    }
    bench::print(QStringLiteral("peak memory: %1 MB").arg(bench::peakMemoryMb(), 0, 'f', 0));
    bench::print(met ? QStringLiteral("target met: the warm route is at most 0.5x the command on every crop")
                     : QStringLiteral("target NOT met on at least one crop"));
    return 0;
}
