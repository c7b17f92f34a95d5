#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The wizard's row of step dots: one capsule per step, the current one wider, those up to it in the accent colour
// and the later ones faint. A change of step slides the widths over 0.2 s (at once when the desktop reduces
// motion).
class OnboardingStepDots : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStepDots(int stepCount, QWidget *parent = nullptr);

    int currentStep() const { return m_step; }
    void setCurrentStep(int step);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_stepCount;
    int m_step = 0;
    int m_fromStep = 0;
    double m_progress = 1.0; // of the move from m_fromStep to m_step
    QVariantAnimation m_animation;
};
