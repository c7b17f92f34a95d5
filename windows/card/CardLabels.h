#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The small labels the floating cards are built of.
namespace CardLabels {

// A label of outside or program text shown as plain text, never as rich text.
QLabel *plain(const QString &text, QWidget *parent);
// A label showing the named symbol (SymbolIcon) at `size` pixels in `color`.
QLabel *symbol(const QString &symbolName, int size, const QColor &color, QWidget *parent);
// Gives the widget's text, in labels and in text fields, the colour.
void useColor(QWidget *widget, const QColor &color);

} // namespace CardLabels
