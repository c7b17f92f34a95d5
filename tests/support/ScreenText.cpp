#include "ScreenText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace testsupport {

QImage ScreenText::render() const
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetrics metrics(font);
    const int lineHeight = terminal ? metrics.height() : metrics.lineSpacing() + 2;
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int margin = 12;
    const int left = margin + (iconSize > 0 ? iconSize + 14 : 0);
    const int rows = int(lines.size()) + (terminal ? 1 : 0);
    const int height = std::max(rows * lineHeight, iconSize);
    QImage image(left + width + margin, height + 2 * margin, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (iconSize > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath triangle;
        triangle.moveTo(margin + iconSize / 2.0, margin);
        triangle.lineTo(margin + iconSize, margin + iconSize);
        triangle.lineTo(margin, margin + iconSize);
        triangle.closeSubpath();
        painter.fillPath(triangle, QColor(0xe5, 0xa5, 0x0a));
        QFont mark(QStringLiteral("DejaVu Sans"));
        mark.setPixelSize(iconSize * 2 / 3);
        mark.setBold(true);
        painter.setFont(mark);
        painter.setPen(Qt::black);
        painter.drawText(QRect(margin, margin + iconSize / 4, iconSize, iconSize * 3 / 4), Qt::AlignCenter,
                         QStringLiteral("!"));
    }
    painter.setFont(font);
    painter.setPen(ink);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(left, margin + int(i) * lineHeight + metrics.ascent(), lines[i]);
    if (terminal) {
        const QRect cell(left, margin + int(lines.size()) * lineHeight, metrics.horizontalAdvance(QLatin1Char('M')),
                         lineHeight);
        if (hollowCursor) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(ink);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        } else {
            painter.fillRect(cell, ink);
        }
    }
    return image;
}

} // namespace testsupport
