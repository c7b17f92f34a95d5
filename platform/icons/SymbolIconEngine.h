#pragma once

#include <QByteArray>
#include <QColor>
#include <QIconEngine>

// Paints one single-colour SVG symbol at any size. The SVG draws with "currentColor"; that colour is the fixed
// colour given, or the application palette's text colour (the disabled text colour for QIcon::Disabled).
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QByteArray svg, QColor color);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QByteArray coloured(QIcon::Mode mode) const;

    QByteArray m_svg;
    QColor m_color;
};
