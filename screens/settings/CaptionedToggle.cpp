/*
 * Stacks a check box over a wrapped caption and passes left clicks on the caption to the box, so
 * both act as one target.
 */
#include "screens/settings/CaptionedToggle.h"

#include "screens/settings/SettingsLook.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The caption takes clicks for the switch, as the title does.
class ClickableCaption : public QLabel {
public:
    ClickableCaption(const QString &text, QCheckBox *toggle, QWidget *parent) : QLabel(text, parent), m_toggle(toggle)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The widget that got the press also gets the release, so the position test drops a drag
        // that ends outside. click() does nothing while the box is disabled.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_toggle->click();
    }

private:
    QCheckBox *m_toggle;
};

} // namespace

CaptionedToggle::CaptionedToggle(const QString &title, const QString &caption, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_toggle = new QCheckBox(title, this);
    m_toggle->setAccessibleDescription(caption);
    auto *label = new ClickableCaption(caption, m_toggle, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(SettingsLook::captionFont(font()));
    SettingsLook::setTextColor(label, SettingsLook::secondaryColor(palette()));
    // Under the title, not under the box.
    const int indent = m_toggle->style()->pixelMetric(QStyle::PM_IndicatorWidth)
        + m_toggle->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    // With a 16 px indicator and 6 px spacing the caption starts 22 px in. The value is taken
    // once, from the style in force at construction.
    label->setContentsMargins(indent, 0, 0, 0);
    column->addWidget(m_toggle);
    column->addWidget(label);
}
