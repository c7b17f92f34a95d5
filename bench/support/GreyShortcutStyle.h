#pragma once

#include <QColor>
#include <QProxyStyle>

namespace bench {

// The application's widget style, except that menus draw their items' shortcuts ("Ctrl+C", at the right) in a grey
// between the text and the ground, as the common desktop themes do, and a disabled item's in its label's grey.
class GreyShortcutStyle : public QProxyStyle {
public:
    GreyShortcutStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace bench
