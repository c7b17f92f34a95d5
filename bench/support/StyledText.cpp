#include "StyledText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace bench {

QImage styledText(const QStringList &lines, const TextStyle &style, const QImage &icon)
{
    QFont font(style.family);
    font.setPixelSize(style.pixelSize);
    font.setBold(style.bold);
    font.setUnderline(style.underline);
    const QFontMetrics metrics(font);
    constexpr int margin = 12;
    const int textLeft = margin + (icon.isNull() ? 0 : icon.width() + 12);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    const int textHeight = metrics.lineSpacing() * int(lines.size());
    const int height = std::max(textHeight, icon.isNull() ? 0 : icon.height()) + 2 * margin;
    QImage image(textLeft + width + margin, height, QImage::Format_RGB32);
    image.fill(style.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!icon.isNull())
        painter.drawImage(QPoint(margin, margin), icon);
    painter.setFont(font);
    painter.setPen(style.ink);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QPoint(textLeft, margin + int(i) * metrics.lineSpacing() + metrics.ascent()), lines[i]);
    return image;
}

QImage standardIcon(int standardPixmap, int size)
{
    const QIcon icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(standardPixmap));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, size, size));
    return image;
}

} // namespace bench
