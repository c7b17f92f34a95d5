#include "screens/settings/LanguagePackOverlay.h"

#include "core/settings/UiLanguage.h"
#include "core/texts/SecondaryWindowTexts.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/SettingsState.h"
#include "windows/card/ProgressSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTickMs = 1000;
constexpr int kSpinnerSize = 32;

} // namespace

LanguagePackOverlay::LanguagePackOverlay(SettingsState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setAttribute(Qt::WA_NoMousePropagation);
    setAutoFillBackground(false);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addStretch(1);

    auto *spinner = new ProgressSpinner(this);
    spinner->setFixedSize(kSpinnerSize, kSpinnerSize);
    column->addWidget(spinner, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    m_status = new QLabel(localized(QStringLiteral("Downloading..."), QStringLiteral("다운로드 중...")), this);
    SettingsLook::setTextColor(m_status, SettingsLook::secondaryColor(palette()));
    row->addWidget(m_status);
    m_elapsed = new QLabel(this);
    QFont digits = SettingsLook::captionFont(font());
    digits.setFamilies({QStringLiteral("monospace")});
    digits.setStyleHint(QFont::Monospace);
    m_elapsed->setFont(digits);
    SettingsLook::setTextColor(m_elapsed, SettingsLook::tertiaryColor(palette()));
    row->addWidget(m_elapsed);
    row->addStretch(1);
    column->addLayout(row);

    auto *hint = new QLabel(languagePackDownloadHint(), this);
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    hint->setFont(SettingsLook::captionFont(font()));
    SettingsLook::setTextColor(hint, SettingsLook::tertiaryColor(palette()));
    column->addWidget(hint);
    column->addStretch(1);

    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, &LanguagePackOverlay::refreshElapsed);
    connect(&m_state, &SettingsState::changed, this, [this] {
        if (isVisible())
            refreshElapsed();
    });
}

QString LanguagePackOverlay::elapsedRowText() const
{
    QString text = m_status->text();
    // Without a start time the label is empty, and the joining space is then left out too.
    if (!m_elapsed->text().isEmpty())
        text += QLatin1Char(' ') + m_elapsed->text();
    return text;
}

void LanguagePackOverlay::refreshElapsed()
{
    const auto start = m_state.downloadStartTime();
    m_elapsed->setText(start ? formatElapsedTime(*start) : QString());
}

void LanguagePackOverlay::paintEvent(QPaintEvent *)
{
    // A translucent veil of the window colour over the tabs.
    QPainter painter(this);
    QColor veil = palette().color(QPalette::Window);
    // At 0.94, about 6% of what lies beneath still shows through.
    veil.setAlphaF(0.94f);
    painter.fillRect(rect(), veil);
}

void LanguagePackOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first timeout comes a full interval after start(), so without this call the row would
    // show old text for a second.
    refreshElapsed();
    m_tick.start();
}

void LanguagePackOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick.stop();
}
