// The shipped symbols draw in the colour asked for, or the palette's text colour; names that are not plain symbol
// names are never looked up.
#include "platform/icons/SymbolIcon.h"
#include "platform/program/ResourceFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

// The colour most of the drawn (non-transparent) pixels have.
QColor dominantColour(const QIcon &icon)
{
    const QImage image = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                ++counts[pixel & 0xffffff];
        }
    }
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return bestCount == 0 ? QColor() : QColor::fromRgb(best);
}

TEST(SymbolIcon, EveryShippedSymbolIsAValidDrawing)
{
    const QString folder = ResourceFiles::path(QStringLiteral("icons"));
    ASSERT_FALSE(folder.isEmpty());
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files);
    ASSERT_GE(files.size(), 20);
    for (const QString &file : files) {
        QSvgRenderer renderer(folder + QLatin1Char('/') + file);
        EXPECT_TRUE(renderer.isValid()) << file.toStdString();
        const QString name = file.chopped(4);
        EXPECT_TRUE(dominantColour(symbolIcon(name, Qt::red)).isValid()) << file.toStdString();
    }
}

TEST(SymbolIcon, DrawsInTheGivenColourOrThePalettesText)
{
    EXPECT_EQ(dominantColour(symbolIcon(QStringLiteral("checkmark.circle.fill"), QColor(0, 160, 0))),
              QColor(0, 160, 0));
    QPalette palette = QGuiApplication::palette();
    const QPalette original = palette;
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(200, 100, 0));
    QGuiApplication::setPalette(palette);
    // The palette is read when the icon is painted, so a theme change reaches icons made before it.
    const QIcon icon = symbolIcon(QStringLiteral("trash"));
    EXPECT_EQ(dominantColour(icon), QColor(200, 100, 0));
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 20, 230));
    QGuiApplication::setPalette(palette);
    EXPECT_EQ(dominantColour(icon), QColor(10, 20, 230));
    QGuiApplication::setPalette(original);
}

TEST(SymbolIcon, OnlyPlainSymbolNamesAreLookedUp)
{
    for (const char *name : {"", "../MenuBarIcon", "icons/trash", ".hidden", "trash.svg/..", "no.such.symbol"})
        EXPECT_TRUE(symbolIcon(QString::fromUtf8(name)).isNull()) << name;
}

} // namespace
