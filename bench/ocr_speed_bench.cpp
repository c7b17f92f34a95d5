// Warm in-process recognition against the `tesseract` command on the same pixels (the image as captured, saved as
// a PNG): told the language, as a user would run it (`-l eng`, `-l kor`, --psm 6, OMP_THREAD_LIMIT=1), and with the
// model the route chose. Per crop: wall time and processor time of both, and their ratios. The program's processor
// time is getrusage(RUSAGE_SELF) from the start of a reading until 0.3 s after its answer (the recognizer's
// threads are in this process; work left running after the answer counts), the command's is
// getrusage(RUSAGE_CHILDREN) around running it. Targets: processor time at most 1.5x the command's on every crop;
// wall time (medians) of interface text in a label at most 1.0x `tesseract -l eng`, of the English and the Korean
// paragraph at most 0.5x the command told their language. Then the same readings under load (busy child processes,
// twice the cores, each ending by itself within 60 s): never slower than the command. Character accuracy of each
// reading is printed beside it. The last line is "worst CPU ratio X".
//   build/bench/ocr_speed_bench [--only TEXT] [--save DIR] [--no-load] [--load-only]
// --only reads the crops whose name holds TEXT; --save keeps each crop's PNG in DIR (to run the command or a
// profiler on); --no-load leaves out the readings under load, --load-only the ones at low load.
#include "BenchSupport.h"
#include "BusyLoad.h"
#include "Fixtures.h"
#include "StyledText.h"
#include "TextFixture.h"

#include "platform/recognition/OpenMpThreadLimit.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TesseractRecognizer.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <cstdlib>

namespace {

constexpr int kRuns = 5;
constexpr int kLoadRuns = 3;
constexpr int kAfterWorkMs = 300;

struct Timing {
    double ms = 0;  // wall time, median
    double cpu = 0; // processor time, median
    double cpuAtAnswer = 0; // the program's processor time until its answer, median
    QString model;
    QString text;
};

double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Puts one recognized line on each text line, the same shape as the reference text, which is also
// joined with newlines.
QString joined(const RecognizedText &read)
{
    QStringList lines;
    for (const auto &line : read.lines)
        lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

struct Sample {
    double ms = 0;
    double cpu = 0;
    double cpuAtAnswer = 0;
    QString text;
    QString model;
};

// One reading: wall time to the answer, processor time until kAfterWorkMs after it.
Sample readOnce(TesseractRecognizer &recognizer, const QImage &image)
{
    Sample sample;
    const double cpuBefore = cpuMs(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    const Result<RecognizedText> read = bench::wait(recognizer.recognize(image));
    sample.ms = timer.nsecsElapsed() / 1e6;
    sample.cpuAtAnswer = cpuMs(RUSAGE_SELF) - cpuBefore;
    QThread::msleep(kAfterWorkMs);
    sample.cpu = cpuMs(RUSAGE_SELF) - cpuBefore;
    if (read.ok()) {
        sample.text = joined(read.value());
        sample.model = read.value().model;
    }
    return sample;
}

Sample commandOnce(const QString &imagePath, const QString &model)
{
    QStringList arguments{imagePath, QStringLiteral("-"), QStringLiteral("-l"), model, QStringLiteral("--psm"),
                          QStringLiteral("6")};
    if (TesseractEngine::keepsOnlyRealSpaces(model))
        arguments << QStringLiteral("-c") << QStringLiteral("preserve_interword_spaces=1");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    Sample sample;
    sample.model = model;
    const double cpuBefore = cpuMs(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("tesseract"), arguments);
    process.waitForFinished(180000);
    sample.ms = timer.nsecsElapsed() / 1e6;
    sample.cpu = cpuMs(RUSAGE_CHILDREN) - cpuBefore;
    sample.text = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return sample;
}

Timing summarize(const std::vector<Sample> &samples)
{
    Timing timing;
    std::vector<double> ms, cpu, cpuAtAnswer;
    for (const Sample &s : samples) {
        ms.push_back(s.ms);
        cpu.push_back(s.cpu);
        cpuAtAnswer.push_back(s.cpuAtAnswer);
    }
    timing.ms = bench::median(ms);
    timing.cpu = bench::median(cpu);
    timing.cpuAtAnswer = bench::median(cpuAtAnswer);
    if (!samples.empty()) {
        timing.text = samples.front().text;
        timing.model = samples.front().model;
    }
    return timing;
}

Timing timeRecognizer(TesseractRecognizer &recognizer, const QImage &image)
{
    const Sample warm = readOnce(recognizer, image); // loads the models
    std::vector<Sample> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(readOnce(recognizer, image));
    Timing timing = summarize(runs);
    if (timing.model.isEmpty())
        timing.model = warm.model;
    return timing;
}

Timing timeCommand(const QString &imagePath, const QString &model)
{
    std::vector<Sample> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.push_back(commandOnce(imagePath, model));
    return summarize(runs);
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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString only;
    QString saveDir;
    bool underLoad = true;
    bool lowLoad = true;
    bool routeOnly = false;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--only") && i + 1 < arguments.size())
            only = arguments[++i];
        else if (arguments[i] == QLatin1String("--save") && i + 1 < arguments.size())
            saveDir = arguments[++i];
        else if (arguments[i] == QLatin1String("--no-load"))
            underLoad = false;
        else if (arguments[i] == QLatin1String("--load-only"))
            lowLoad = false;
        else if (arguments[i] == QLatin1String("--route-only"))
            routeOnly = true;
    }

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
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    const QStringList greyHint{QStringLiteral("Type a name for the new folder, then press Enter."),
                               QStringLiteral("Names can hold letters, digits and spaces.")};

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
        {QStringLiteral("grey hint, 15 px"), bench::styledText(greyHint, {dejaVu, 15, QColor(0x99, 0x99, 0x99), Qt::white}),
         greyHint, QStringLiteral("eng"), 0},
        {QStringLiteral("dark label, 14 px"),
         bench::styledText(bench::englishLabelLines(), {dejaVu, 14, QColor(0x8c, 0x8c, 0x8c), QColor(0x1e, 0x1e, 0x1e)}),
         bench::englishLabelLines(), QStringLiteral("eng"), 0},
        {QStringLiteral("Full screen"), bench::desktopScreen(), {}, QStringLiteral("eng"), 0},
    };

    bench::print(QStringLiteral("OCR speed: medians of %1 warm runs; load average at start %2 on %3 cores. The "
                                "command reads the same pixels (the image as captured) with --psm 6 and "
                                "OMP_THREAD_LIMIT=1, told the language (`-l eng`, `-l kor`) and with the model the "
                                "route chose. Wall: to the answer; CPU: processor time, the program's including %4 ms "
                                "after its answer; accuracy: character accuracy of the reading.")
                     .arg(kRuns)
                     .arg(load())
                     .arg(QThread::idealThreadCount())
                     .arg(kAfterWorkMs));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11")
                     .arg(QStringLiteral("crop"), -19)
                     .arg(QStringLiteral("size"), -9)
                     .arg(QStringLiteral("program wall, CPU (at the answer)"), -42)
                     .arg(QStringLiteral("command told the language"), -31)
                     .arg(QStringLiteral("CPU x"), 5)
                     .arg(QStringLiteral("wall x"), 6)
                     .arg(QStringLiteral("wall target"), -11)
                     .arg(QStringLiteral("CPU target"), -10)
                     .arg(QStringLiteral("route's model, wall, CPU"), -28)
                     .arg(QStringLiteral("wall x"), 6)
                     .arg(QStringLiteral("CPU x"), 5));
    constexpr double kCpuTarget = 1.5;
    bool met = true;
    double worstCpu = 0;
    QString worstCpuCrop;
    auto recognizer = std::make_shared<TesseractRecognizer>();
    std::vector<QString> paths;
    for (const Crop &crop : crops) {
        const QString file = crop.name.simplified().replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char(',')) +
                             QStringLiteral(".png");
        const QString path = dir.filePath(file);
        crop.image.save(path);
        if (!saveDir.isEmpty())
            crop.image.save(QDir(saveDir).filePath(file));
        paths.push_back(path);
        if (!lowLoad || (!only.isEmpty() && !crop.name.contains(only, Qt::CaseInsensitive)))
            continue;
        const Timing route = timeRecognizer(*recognizer, crop.image);
        if (routeOnly) {
            bench::print(QStringLiteral("%1 | %2 ms, %3 ms [%4]").arg(crop.name, -19).arg(route.ms, 0, 'f', 0).arg(route.cpu, 0, 'f', 0).arg(route.model));
            continue;
        }
        const Timing told = timeCommand(path, crop.language);
        const Timing sameModel = route.model == crop.language || route.model.isEmpty() ? told
                                                                                       : timeCommand(path, route.model);
        auto accuracy = [&](const Timing &t) {
            return crop.truth.isEmpty() ? QStringLiteral("")
                                        : QStringLiteral(" ") +
                                              percent(testsupport::characterAccuracy(
                                                  crop.truth.join(QLatin1Char('\n')), t.text));
        };
        const double ratio = route.ms / told.ms;
        const double cpuRatio = told.cpu > 0 ? route.cpu / told.cpu : 0;
        if (cpuRatio > worstCpu) {
            worstCpu = cpuRatio;
            worstCpuCrop = crop.name;
        }
        QString target = QStringLiteral("-");
        if (crop.target > 0) {
            met = met && ratio <= crop.target;
            target = QStringLiteral("<= %1 %2").arg(crop.target, 0, 'f', 1).arg(ratio <= crop.target ? QStringLiteral("met")
                                                                                                     : QStringLiteral("NOT"));
        }
        // A reading that found nothing where the command read text costs little and says nothing about speed.
        const bool noText = route.text.trimmed().isEmpty() && !told.text.trimmed().isEmpty();
        met = met && cpuRatio <= kCpuTarget && !noText;
        bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11")
                         .arg(crop.name, -19)
                         .arg(QStringLiteral("%1x%2").arg(crop.image.width()).arg(crop.image.height()), -9)
                         .arg(QStringLiteral("%1 ms, %2 ms (%3)%4 [%5]")
                                  .arg(route.ms, 0, 'f', 0)
                                  .arg(route.cpu, 0, 'f', 0)
                                  .arg(route.cpuAtAnswer, 0, 'f', 0)
                                  .arg(accuracy(route), route.model), -42)
                         .arg(QStringLiteral("-l %1 %2 ms, %3 ms%4")
                                  .arg(told.model)
                                  .arg(told.ms, 0, 'f', 0)
                                  .arg(told.cpu, 0, 'f', 0)
                                  .arg(accuracy(told)), -31)
                         .arg(cpuRatio, 5, 'f', 2)
                         .arg(ratio, 6, 'f', 2)
                         .arg(target, -11)
                         .arg(noText ? QStringLiteral("NO TEXT")
                                     : QStringLiteral("<= %1 %2").arg(kCpuTarget, 0, 'f', 1).arg(cpuRatio <= kCpuTarget
                                                                                                 ? QStringLiteral("met")
                                                                                                 : QStringLiteral("NOT")),
                              -10)
                         .arg(QStringLiteral("-l %1 %2 ms, %3 ms").arg(sameModel.model).arg(sameModel.ms, 0, 'f', 0)
                                  .arg(sameModel.cpu, 0, 'f', 0), -28)
                         .arg(route.ms / sameModel.ms, 6, 'f', 2)
                         .arg(sameModel.cpu > 0 ? route.cpu / sameModel.cpu : 0, 5, 'f', 2));
    }

    // Under load: every core busy twice over. The load starts afresh before each pair of readings, so that no busy
    // child runs out of its 60 s while it is measured.
    const int busy = 2 * QThread::idealThreadCount();
    bench::print(QStringLiteral("Under load: %1 busy child processes (2x the cores); medians of %2 readings of each, "
                                "the program's and the command's taken in turn")
                     .arg(busy)
                     .arg(kLoadRuns));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                     .arg(QStringLiteral("crop"), -19)
                     .arg(QStringLiteral("program wall, CPU"), -22)
                     .arg(QStringLiteral("command wall, CPU"), -22)
                     .arg(QStringLiteral("wall x"), 6)
                     .arg(QStringLiteral("CPU x"), 5)
                     .arg(QStringLiteral("target: wall <= 1.0")));
    bool loadMet = true;
    double worstLoadWall = 0;
    const char *loaded[] = {"English paragraph", "label, 20 px", "label, 12 px", "Full screen"};
    for (const char *name : loaded) {
        if (!underLoad || (!only.isEmpty() && !QString::fromLatin1(name).contains(only, Qt::CaseInsensitive)))
            continue;
        size_t index = 0;
        while (index < std::size(crops) && crops[index].name != QLatin1String(name))
            ++index;
        if (index == std::size(crops))
            continue;
        const Crop &crop = crops[index];
        readOnce(*recognizer, crop.image); // warm again: engines idle for a while are released
        std::vector<Sample> route, command;
        double loadAverage = 0;
        int stillBusy = busy;
        for (int i = 0; i < kLoadRuns; ++i) {
            bench::BusyLoad load;
            load.start(busy);
            QThread::msleep(300);
            route.push_back(readOnce(*recognizer, crop.image));
            command.push_back(commandOnce(paths[index], crop.language));
            stillBusy = std::min(stillBusy, load.running());
            load.stop();
            double averages[1] = {};
            if (getloadavg(averages, 1) == 1)
                loadAverage = averages[0];
        }
        const Timing r = summarize(route);
        const Timing c = summarize(command);
        const double wallRatio = r.ms / c.ms;
        worstLoadWall = std::max(worstLoadWall, wallRatio);
        loadMet = loadMet && wallRatio <= 1.0;
        bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                         .arg(crop.name, -19)
                         .arg(QStringLiteral("%1 ms, %2 ms").arg(r.ms, 0, 'f', 0).arg(r.cpu, 0, 'f', 0), -22)
                         .arg(QStringLiteral("%1 ms, %2 ms").arg(c.ms, 0, 'f', 0).arg(c.cpu, 0, 'f', 0), -22)
                         .arg(wallRatio, 6, 'f', 2)
                         .arg(c.cpu > 0 ? r.cpu / c.cpu : 0, 5, 'f', 2)
                         .arg(QStringLiteral("%1 (load average %2%3)")
                                  .arg(wallRatio <= 1.0 ? QStringLiteral("met") : QStringLiteral("NOT met"))
                                  .arg(loadAverage, 0, 'f', 1)
                                  .arg(stillBusy < busy ? QStringLiteral(", only %1 busy").arg(stillBusy)
                                                        : QString())));
    }
    bench::print(QStringLiteral("under load: worst wall ratio %1, %2").arg(worstLoadWall, 0, 'f', 2)
                     .arg(loadMet ? QStringLiteral("never slower than the command")
                                  : QStringLiteral("slower than the command on at least one crop")));
    bench::print(QStringLiteral("peak memory: %1 MB; load average at the end %2").arg(bench::peakMemoryMb(), 0, 'f', 0).arg(load()));
    bench::print((met ? QStringLiteral("targets met on every crop that has one")
                      : QStringLiteral("target NOT met on at least one crop")) +
                 QStringLiteral("; the highest CPU ratio is the %1's").arg(worstCpuCrop));
    bench::print(QStringLiteral("worst CPU ratio %1").arg(worstCpu, 0, 'f', 2));
    return 0;
}
