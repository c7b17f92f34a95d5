// On-device translation latency: a request to the warm Apertium pipeline (the whole text as one request, and one
// request per sentence, as the program sends it) against one `apertium -u MODE` command per request, on the same
// text, side by side in one run. Target: warm at most 0.1 x the command's wall time.
#include "platform/apertium/ApertiumModeTable.h"
#include "platform/apertium/ApertiumTranslator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The highest ratio of medians that passes: 2 ms warm against 25 ms for the command is 0.08 and
// meets it.
constexpr double kTarget = 0.1;

// Runs one request to its end and gives its wall time in milliseconds, or a negative number on failure.
double timeOne(const Async<QString> &request, QObject &context)
{
    QElapsedTimer clock;
    clock.start();
    std::optional<bool> ok;
    // The result arrives queued, so it needs the event loop turned below. The loop ends only once
    // the callback has set `ok`, which keeps the captured reference valid until then.
    request.then(&context, [&](Result<QString> result) { ok = result.ok(); });
    while (!ok)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *ok ? double(clock.nsecsElapsed()) / 1e6 : -1.0;
}

// Sorts its own copy, so the caller's order stays. For an even count it gives the upper of the two
// middle values: index 15 of 30, index 5 of 10. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

// Exit codes: 0 when the target is met, 1 when it is missed, 2 when nothing could be measured
// because the language pair is missing or a request failed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dataDirectory = ApertiumModeTable::defaultDataDirectory();
    const QString mode = QStringLiteral("eng-spa");
    if (!ApertiumModeTable::installedModes(dataDirectory).contains(mode)) {
        std::fprintf(stderr, "apertium-eng-spa is not installed\n");
        return 2;
    }

    const QString shortLine = QStringLiteral("The weather is nice today, so we are going to the beach.");
    QString paragraph = QStringLiteral(
        "The city council met on Tuesday evening to discuss the new public library, which has been under "
        "construction for almost two years. Several residents asked why the opening had been delayed again, and "
        "the mayor explained that the heating system failed its inspection in the spring. She promised that the "
        "building would open before the end of the year, with longer hours on weekends, a larger children's "
        "section and free language courses for adults who want to learn Spanish or English in the evenings.");
    // Holds the text to the 500 characters its label names; a shorter text would stay as it is.
    paragraph.truncate(500);

    ApertiumTranslator translator;
    QObject context;
    bool met = true;
    // The -1 values remain, and are printed, if the load cannot be read.
    double loadAverage[3] = {-1, -1, -1};
    getloadavg(loadAverage, 3);
    std::printf("load average %.2f; medians of 30 warm requests and 10 commands\n", loadAverage[0]);
    std::printf("%-12s %-14s %12s %12s %8s\n", "text", "warm requests", "warm ms", "command ms", "ratio");
    using Send = Async<QString> (ApertiumTranslator::*)(const QString &, const QString &, const QString &);
    // The member pointer lets one loop time both ways of sending, since the two methods share a
    // signature.
    struct Case {
        const char *label;
        QString text;
        const char *how;
        Send send;
    } cases[] = {
        {"short line", shortLine, "one", &ApertiumTranslator::translate},
        {"500 chars", paragraph, "one", &ApertiumTranslator::translate},
        {"500 chars", paragraph, "per sentence", &ApertiumTranslator::translateSentences},
    };
    for (const Case &c : cases) {
        const QString &text = c.text;
        // This first request is checked but not recorded, so the cost of starting the pipeline
        // stays out of the warm median.
        if (timeOne((translator.*c.send)(dataDirectory, mode, text), context) < 0) { // starts the pipeline
            std::fprintf(stderr, "the warm pipeline failed\n");
            return 2;
        }
        std::vector<double> warm, command;
        for (int i = 0; i < 30; ++i)
            warm.push_back(timeOne((translator.*c.send)(dataDirectory, mode, text), context));
        for (int i = 0; i < 10; ++i)
            command.push_back(timeOne(translator.translateWithCommand(dataDirectory, mode, text), context));
        // A failed request is stored as -1, so a negative minimum reveals it. This comes before
        // the medians, which a -1 would pull down unnoticed.
        if (*std::min_element(warm.begin(), warm.end()) < 0 || *std::min_element(command.begin(), command.end()) < 0) {
            std::fprintf(stderr, "a request failed\n");
            return 2;
        }
        const double w = median(warm);
        const double cmd = median(command);
        const double ratio = w / cmd;
        // Only the short line and the per-sentence paragraph decide the verdict. The paragraph
        // sent as one request is printed for comparison, and one missed case keeps `met` false for
        // good.
        if (c.send == &ApertiumTranslator::translateSentences || text == shortLine)
            met = met && ratio <= kTarget;
        std::printf("%-12s %-14s %12.2f %12.2f %8.3f\n", c.label, c.how, w, cmd, ratio);
    }
    std::printf("target: warm <= %.1f x command (as the program sends it): %s\n", kTarget, met ? "met" : "NOT met");
    return met ? 0 : 1;
}
