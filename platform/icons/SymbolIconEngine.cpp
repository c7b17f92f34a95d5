/*
 * The engine keeps the SVG as source text and recolours it for each paint, so a changed palette
 * shows the next time the symbol is drawn. Both pixmap functions end in paint(), which gets its
 * SVG from coloured(); colour and disabled state are therefore decided in one place.
 */
#include "platform/icons/SymbolIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <utility>

SymbolIconEngine::SymbolIconEngine(QByteArray svg, QColor color) : m_svg(std::move(svg)), m_color(std::move(color))
{
}

QByteArray SymbolIconEngine::coloured(QIcon::Mode mode) const
{
    QColor color = m_color;
    const QPalette palette = QGuiApplication::palette();
    // An invalid colour means that the palette decides. A fixed colour is dimmed for the disabled
    // mode instead: full opacity 1.0 becomes 0.45.
    if (!color.isValid())
        color = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    else if (mode == QIcon::Disabled)
        color.setAlphaF(color.alphaF() * 0.45);
    QByteArray svg = m_svg;
    // HexRgb drops the alpha, which is why opacity is handled separately below.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    if (color.alpha() < 255) {
        // SVG colours carry no alpha: the opacity goes on the root element.
        const qsizetype root = svg.indexOf("<svg");
        // Adding 4 skips the root's opening characters, so the opacity becomes its first
        // attribute, for example "0.450". Without a root element the text stays as it is.
        if (root >= 0)
            svg.insert(root + 4, " opacity=\"" + QByteArray::number(color.alphaF(), 'f', 3) + '"');
    }
    return svg;
}

void SymbolIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    QSvgRenderer renderer(coloured(mode));
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(painter, QRectF(rect));
}

QPixmap SymbolIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap SymbolIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // The pixmap is measured in physical pixels, but the device pixel ratio lets the painter work
    // in logical ones. At scale 2.0 a 24 by 24 icon gets 48 by 48 pixels, while paint() still
    // receives 24 by 24.
    QPixmap pixmap(size * scale);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(scale);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine *SymbolIconEngine::clone() const
{
    return new SymbolIconEngine(m_svg, m_color);
}

QString SymbolIconEngine::key() const
{
    return QStringLiteral("quillora-symbol");
}
