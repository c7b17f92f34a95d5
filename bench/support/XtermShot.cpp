#include "XtermShot.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>

#include <algorithm>

namespace bench {

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window's geometry in root coordinates, from `xdotool getwindowgeometry --shell`.
QRect geometryOf(const QString &window)
{
    const QString shell = run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                                        window});
    int values[4] = {-1, -1, -1, -1};
    const char *keys[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (const QString &line : shell.split(QLatin1Char('\n'))) {
        for (int i = 0; i < 4; ++i)
            if (line.startsWith(QLatin1String(keys[i])))
                values[i] = line.mid(int(qstrlen(keys[i]))).toInt();
    }
    if (values[2] <= 0 || values[3] <= 0)
        return QRect();
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

QImage XtermShot::capture(ScreenShot &shot, const XtermSetup &setup)
{
    const QStringList &lines = setup.lines;
    const int rows = setup.rows;
    shot.hide();
    const QString title = QStringLiteral("bench-xterm-") + QUuid::createUuid().toString(QUuid::Id128);
    QStringList all = setup.arguments;
    all << QStringLiteral("-geometry") << QStringLiteral("%1x%2+0+0").arg(setup.columns).arg(rows)
        << QStringLiteral("-T") << title << QStringLiteral("-e") << QStringLiteral("sh") << QStringLiteral("-c")
        << (setup.cursorOnLastLine
                ? QStringLiteral("for last; do :; done; while [ $# -gt 1 ]; do printf '%s\\n' \"$1\"; shift; done; "
                                 "printf '%s' \"$last\"; exec cat")
                : QStringLiteral("printf '%s\\n' \"$@\"; exec cat"))
        << QStringLiteral("sh");
    all << lines;
    QProcess xterm;
    xterm.setProcessChannelMode(QProcess::ForwardedChannels);
    xterm.start(QStringLiteral("xterm"), all);
    QImage image;
    if (xterm.waitForStarted(5000)) {
        QString window;
        QElapsedTimer clock;
        clock.start();
        while (window.isEmpty() && clock.elapsed() < 10000 && xterm.state() == QProcess::Running) {
            window = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), title})
                         .split(QLatin1Char('\n'))
                         .value(0)
                         .trimmed();
            if (window.isEmpty())
                ScreenShot::pause(50);
        }
        const QRect rect = window.isEmpty() ? QRect() : geometryOf(window);
        if (rect.isValid()) {
            // The pointer decides the focus (there is no window manager): inside, the cursor is a filled block.
            constexpr int border = 2; // xterm's inner border
            const int cellHeight = (rect.height() - 2 * border) / rows;
            const int cellWidth = (rect.width() - 2 * border) / setup.columns;
            const QPoint pointer = setup.focused ? rect.center() : QPoint(1900, 400);
            run(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())});
            ScreenShot::pause(400);
            if (setup.selectedWord.x() >= 0) {
                const QPoint cell(setup.selectedWord.x(), setup.selectedWord.y());
                const QPoint word = rect.topLeft() + QPoint(border + cellWidth * cell.x() + cellWidth / 2,
                                                            border + cellHeight * cell.y() + cellHeight / 2);
                run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(word.x()), QString::number(word.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
                ScreenShot::pause(200);
            }
            QRect photographed = rect;
            if (setup.dragged) {
                const int shown = int(lines.size()) + (setup.cursorOnLastLine ? 0 : 1); // rows down to the cursor's
                photographed.setHeight(std::min(rect.height(), border + cellHeight * shown + cellHeight / 2));
            }
            image = shot.ofRect(photographed);
        }
    }
    xterm.kill();
    xterm.waitForFinished(5000);
    ScreenShot::pause(100);
    return image;
}

} // namespace bench
