#include "DialogRows.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace testsupport {

namespace {

constexpr int kMargin = 14;
constexpr int kFieldPadding = 6;

QFont fontOf(const DialogRows &d)
{
    QFont font(d.family);
    font.setPixelSize(d.pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace

QRect DialogRows::textRect(size_t i) const
{
    const QFontMetrics metrics(fontOf(*this));
    int labels = 0;
    for (const Row &row : rows)
        labels = std::max(labels, row.label.isEmpty() ? 0 : metrics.horizontalAdvance(row.label) + 10);
    const int rowHeight = metrics.height() + 2 * kFieldPadding + 8;
    const int left = kMargin + labels + (rows[i].field ? kFieldPadding + 1 : 0);
    const int top = kMargin + int(i) * rowHeight + kFieldPadding + 1;
    return QRect(left, top, metrics.horizontalAdvance(rows[i].text), metrics.height());
}

QImage DialogRows::render() const
{
    const QFont font = fontOf(*this);
    const QFontMetrics metrics(font);
    int width = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        width = std::max(width, textRect(i).right() + 1 + 60);
    const int rowHeight = metrics.height() + 2 * kFieldPadding + 8;
    QImage image(width + kMargin, kMargin * 2 + int(rows.size()) * rowHeight, QImage::Format_RGB32);
    image.fill(window);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QRect text = textRect(i);
        if (!row.label.isEmpty()) {
            painter.setPen(Qt::black);
            painter.drawText(QPoint(kMargin, text.top() + metrics.ascent()), row.label);
        }
        if (row.field) {
            const QRect box(text.left() - kFieldPadding - 1, text.top() - kFieldPadding - 1,
                            width - (text.left() - kFieldPadding - 1), text.height() + 2 * kFieldPadding + 2);
            painter.fillRect(box, fieldGround);
            painter.setPen(frame);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
        }
        painter.setPen(row.ink);
        painter.drawText(QPoint(text.left(), text.top() + metrics.ascent()), row.text);
    }
    return image;
}

} // namespace testsupport
