#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace bench {

// One paragraph of a language, with the font that draws its script.
struct Paragraph {
    QString language; // the code of the language table ("ko", "zh-Hans")
    QString script;
    QString family;
    QStringList lines;
    bool rightToLeft = false;
};

// One paragraph for each of the 20 languages.
std::vector<Paragraph> paragraphs();

// The image `text` on a white canvas of exactly `size`, drawn from the top-left with a small margin.
QImage onCanvas(const QImage &text, const QSize &size);

// Ordinary interface text: `lines` in a QLabel of exactly `size`, with the widget style's own background, colours
// and line spacing, in `family` at `pixelSize`, grabbed as the screen would show it.
QImage label(const QStringList &lines, const QString &family, int pixelSize, const QSize &size);

// Four lines of interface text in English and in Korean.
QStringList englishLabelLines();
QStringList koreanLabelLines();

// A 1920 x 1080 picture of a desktop: a few windows full of English text at 13 to 16 pixels.
QImage desktopScreen();

} // namespace bench
