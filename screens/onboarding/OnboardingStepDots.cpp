/*
 * Paints the step capsules and slides their widths when the step changes. setCurrentStep records
 * the old and new step and runs an animation from 0 to 1; each tick stores the progress and asks
 * for a repaint, and paintEvent blends the widths from those three values.
 */
#include "screens/onboarding/OnboardingStepDots.h"

#include "platform/accessibility/AccessibilityPrefs.h"
#include "screens/onboarding/OnboardingRules.h"

#include <QPainter>
#include <QPainterPath>

using namespace OnboardingRules;

OnboardingStepDots::OnboardingStepDots(int stepCount, QWidget *parent) : QWidget(parent), m_stepCount(stepCount)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation.setDuration(kDotAnimationMs);
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
}

void OnboardingStepDots::setCurrentStep(int step)
{
    if (step == m_step)
        return;
    m_fromStep = m_step;
    m_step = step;
    m_animation.stop();
    if (AccessibilityPrefs::reduceMotion() || !isVisible()) {
        // Progress 1 makes paintEvent use the widths of the new step alone, so nothing is left to
        // animate.
        m_progress = 1.0;
        update();
        return;
    }
    // Reset before the start, so that no repaint shows the final widths first.
    m_progress = 0.0;
    m_animation.start();
}

QSize OnboardingStepDots::sizeHint() const
{
    // Three dots give 24 + 2 * 8 + 2 * 8 = 56 by 8.
    const int count = std::max(m_stepCount, 1);
    return QSize(kCurrentDotWidth + (count - 1) * kDotWidth + (count - 1) * kDotSpacing, kDotHeight);
}

void OnboardingStepDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor faint = palette().color(QPalette::WindowText);
    faint.setAlphaF(0.3f);

    const auto widthOf = [](bool current) { return current ? double(kCurrentDotWidth) : double(kDotWidth); };
    // The dots sit centred in the widget whatever the widths in between.
    double total = 0;
    QList<double> widths;
    for (int i = 0; i < m_stepCount; ++i) {
        const double from = widthOf(i == m_fromStep);
        const double to = widthOf(i == m_step);
        // Halfway from step 0 to step 1 the widths are 16, 16 and 8: the sum stays 40, so the row
        // does not wobble.
        widths << from + (to - from) * m_progress;
        total += widths.last();
    }
    total += (m_stepCount - 1) * kDotSpacing;
    double x = (width() - total) / 2.0;
    const double y = (height() - kDotHeight) / 2.0;
    for (int i = 0; i < m_stepCount; ++i) {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(x, y, widths.at(i), kDotHeight), kDotHeight / 2.0, kDotHeight / 2.0);
        // The colour follows the new step at once; the widths alone are blended.
        painter.fillPath(capsule, i <= m_step ? accent : faint);
        x += widths.at(i) + kDotSpacing;
    }
}
