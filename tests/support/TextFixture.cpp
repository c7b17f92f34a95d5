/*
 * Draws text into images and scores text read back against the expected text. The score comes from
 * an edit distance over code points, computed row by row with two rows of memory.
 */
#include "TextFixture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace testsupport {

QImage renderTextImage(const QStringList &lines, const QString &family, int pixelSize, bool rightToLeft,
                       qreal lineHeightEms)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    const QFontMetricsF metrics(font);
    const qreal lineHeight = lineHeightEms > 0 ? lineHeightEms * pixelSize : metrics.lineSpacing();
    qreal width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.boundingRect(line).width() + metrics.averageCharWidth());
    const int margin = int(std::ceil(lineHeight));
    QImage image(int(std::ceil(width)) + 2 * margin, int(std::ceil(lineHeight * lines.size())) + 2 * margin,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF box(margin, margin + i * lineHeight, width, lineHeight);
        QTextOption option(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(box, lines[i], option);
    }
    return image;
}

double characterAccuracy(const QString &expected, const QString &read)
{
    auto strip = [](const QString &text) {
        std::vector<uint> out;
        // UTF-32 makes a character outside the basic plane count once, not as two surrogates.
        for (const uint c : text.toUcs4()) {
            if (!QChar::isSpace(c))
                out.push_back(c);
        }
        return out;
    };
    const std::vector<uint> a = strip(expected);
    const std::vector<uint> b = strip(read);
    // Avoids dividing by zero: nothing expected and nothing read is perfect, anything else scores
    // 0.
    if (a.empty())
        return b.empty() ? 1.0 : 0.0;
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    // Turning an empty text into the first j characters takes j insertions.
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        // Takes the cheapest of deleting, inserting and substituting. "cat" against "cut" costs
        // one substitution, so the accuracy is 1 - 1/3, about 0.67.
        for (size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        // After the swap the finished row is in `previous`, which is why the result is read from
        // there.
        std::swap(previous, current);
    }
    // Extra text can cost more than the expected length: "a" read as "xyz" has distance 3 and
    // would give -2, so it is held at 0.
    return std::max(0.0, 1.0 - double(previous[b.size()]) / double(a.size()));
}

} // namespace testsupport
