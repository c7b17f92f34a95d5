#include "DrawnContrast.h"

#include "screens/style/ProminentColors.h"

#include <QHash>
#include <QImage>
#include <QWidget>

DrawnContrast DrawnContrast::of(QWidget *widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb fill = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            fill = it.key();
        }
    }
    DrawnContrast result;
    result.fill = QColor::fromRgb(fill);
    result.text = result.fill;
    // Only the middle band, where the text is: the corners show what lies behind the widget.
    const int top = image.height() / 4;
    const int bottom = image.height() - image.height() / 4;
    const int left = image.width() / 8;
    const int right = image.width() - image.width() / 8;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const QColor colour = QColor::fromRgb(image.pixel(x, y));
            const double ratio = ProminentColors::contrastRatio(colour, result.fill);
            if (ratio > result.ratio) {
                result.ratio = ratio;
                result.text = colour;
            }
        }
    }
    return result;
}
