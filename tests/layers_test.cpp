// The layers of the source tree, lowest first: async <- platform <- core <- windows <- screens <- shell <- app.
// Every include of ours names a folder at or below the includer's own layer; the text-recognition code
// (platform/tesseract) is reached only by the module (app/) and never from the rest of the program; only platform/
// includes the desktop's own headers.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The position in this list is the layer's rank, and an include may go to the same or a lower
// position. The scan of the source tree walks the same list, so a folder added here is both ranked
// and checked.
const QStringList kLayers = {QStringLiteral("async"),   QStringLiteral("platform"), QStringLiteral("core"),
                             QStringLiteral("windows"), QStringLiteral("screens"),  QStringLiteral("shell"),
                             QStringLiteral("app")};

// Headers of the outside parts that only platform/ may include.
const QStringList kDesktopHeaders = {QStringLiteral("X11/"),      QStringLiteral("xcb/"),
                                     QStringLiteral("tesseract/"), QStringLiteral("leptonica/"),
                                     QStringLiteral("libsecret/"), QStringLiteral("fontconfig/"),
                                     QStringLiteral("cld2/"),      QStringLiteral("compact_lang_det")};

// Looks up the first folder of the path: "core/settings/B.h" gives 2. A path that begins with no
// layer folder, such as "QImage", gives no rank.
std::optional<qsizetype> layerOf(const QString &path)
{
    const qsizetype index = kLayers.indexOf(path.section(QLatin1Char('/'), 0, 0));
    if (index < 0)
        return std::nullopt;
    return index;
}

bool isRecognitionCode(const QString &path)
{
    // The closing slash limits the match to this folder, so a neighbour whose name merely begins
    // with "tesseract" does not count.
    return path.startsWith(QStringLiteral("platform/tesseract/"));
}

// One include line as found in a source. `file` is relative to the source root, because its first
// folder decides the layer; `line` counts from 1; `quoted` tells "..." from <...> and so selects
// the rules that apply.
struct Include {
    QString file;
    int line;
    QString target;
    bool quoted;
};

QList<Include> includesOf(const QString &root, const QString &file)
{
    // Group 1 is the opening mark and group 2 the target. The pattern is tied to the start of the
    // line, so an include behind // is not taken, while blanks around the # are allowed. Lines are
    // read as plain text without preprocessing, so an include in an inactive #if branch counts
    // too.
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QList<Include> found;
    QFile source(root + QLatin1Char('/') + file);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return found;
    int number = 0;
    while (!source.atEnd()) {
        const QString line = QString::fromUtf8(source.readLine());
        ++number;
        const QRegularExpressionMatch match = include.match(line);
        if (match.hasMatch())
            found.append({file, number, match.captured(2), match.captured(1) == QStringLiteral("\"")});
    }
    return found;
}

// The rule one include breaks, or an empty text.
QString violation(const Include &include)
{
    // The rank of the including file is used below without a check, so `include.file` must lie in
    // a layer folder. sourcesOfLayers lists only such files, and the hand-written cases keep to
    // it.
    const std::optional<qsizetype> from = layerOf(include.file);
    // Includes in angle brackets are judged by the desktop-header rule alone; the layer rules
    // further down are for quoted ones.
    if (!include.quoted) {
        if (*from != kLayers.indexOf(QStringLiteral("platform"))) {
            for (const QString &header : kDesktopHeaders) {
                if (include.target.startsWith(header))
                    return QStringLiteral("a desktop header outside platform/");
            }
        }
        return {};
    }
    const std::optional<qsizetype> to = layerOf(include.target);
    // A quoted target outside the layer folders has no rank to compare, so it passes.
    if (!to)
        return {};
    // From core (2) to windows (3) climbs. Equal ranks pass, so folders of one layer may include
    // each other.
    if (*to > *from)
        return QStringLiteral("climbs from %1 to %2").arg(kLayers[*from], kLayers[*to]);
    // Ranks alone would allow this: platform/recognition and platform/tesseract share rank 1, and
    // core lies above both. Only the module's own folder and app/ may name its headers.
    if (isRecognitionCode(include.target) && !isRecognitionCode(include.file)
        && !include.file.startsWith(QStringLiteral("app/")))
        return QStringLiteral("the text-recognition module's code, which the program loads only as a module");
    return {};
}

QStringList sourcesOfLayers(const QString &root)
{
    QStringList files;
    for (const QString &layer : kLayers) {
        // Paths are returned relative to the root, which makes the layer folder their first part,
        // as layerOf expects.
        QDirIterator it(root + QLatin1Char('/') + layer, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(QDir(root).relativeFilePath(it.next()));
    }
    return files;
}

TEST(Layers, RulesCatchEachKindOfBreak)
{
    struct Case {
        const char *name;
        Include include;
        bool breaks;
    };
    // Made-up paths that need not exist on disk. They show that each rule can fail, which a scan
    // of a tree without breaks could not.
    const Case cases[] = {
        {"same layer", {"core/pipeline/A.cpp", 1, "core/settings/B.h", true}, false},
        {"one layer down", {"windows/popup/A.cpp", 1, "core/settings/B.h", true}, false},
        {"async from platform", {"platform/net/A.h", 1, "async/Async.h", true}, false},
        {"platform climbing into core", {"platform/net/A.cpp", 1, "core/settings/B.h", true}, true},
        {"async including anything of ours", {"async/Async.h", 1, "platform/log/Log.h", true}, true},
        {"core reaching a window", {"core/pipeline/A.cpp", 1, "windows/popup/B.h", true}, true},
        {"windows reaching the shell", {"windows/popup/A.cpp", 1, "shell/AppOrchestrator.h", true}, true},
        {"core reaching the recognition module's code", {"core/recognition/A.cpp", 1, "platform/tesseract/B.h", true},
         true},
        {"platform reaching the recognition module's code", {"platform/recognition/A.cpp", 1,
                                                             "platform/tesseract/B.h", true},
         true},
        {"the module's own entry", {"app/tesseract_module.cpp", 1, "platform/tesseract/B.h", true}, false},
        {"X11 header in core", {"core/capture/A.cpp", 1, "X11/Xlib.h", false}, true},
        {"X11 header in platform", {"platform/x11/A.cpp", 1, "X11/Xlib.h", false}, false},
        {"Qt header anywhere", {"core/capture/A.cpp", 1, "QImage", false}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!violation(c.include).isEmpty(), c.breaks) << c.name;
}

TEST(Layers, NoIncludeClimbsALayer)
{
    const QString root = QStringLiteral(QUILLORA_SOURCE_DIR);
    const QStringList files = sourcesOfLayers(root);
    // With a wrong root the scan would find no files and so no breaks, and the test would pass
    // without having checked anything.
    ASSERT_GT(files.size(), 100) << "the source tree was not found at " << root.toStdString();
    // All breaks are gathered before the check, so one run lists every one of them with its file
    // and line.
    QStringList breaks;
    for (const QString &file : files) {
        for (const Include &include : includesOf(root, file)) {
            const QString rule = violation(include);
            if (!rule.isEmpty())
                breaks.append(QStringLiteral("%1:%2: %3 (%4)").arg(include.file).arg(include.line).arg(
                    include.target, rule));
        }
    }
    EXPECT_TRUE(breaks.isEmpty()) << breaks.join(QLatin1Char('\n')).toStdString();
}

} // namespace
