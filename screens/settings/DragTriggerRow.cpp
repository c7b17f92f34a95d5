/*
 * Offers two ways to trigger the same action and keeps the choice as a text mode in m_settings. A
 * click on the chip, or on the cover over the dimmed recorder, goes to setDragTranslateMode(),
 * which stores the mode and then runs m_apply. The look is not changed there: refresh() does it on
 * the settings' change signal, so a mode set elsewhere shows here too. An event filter keeps the
 * cover on the recorder as the layout moves it.
 */
#include "screens/settings/DragTriggerRow.h"

#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "core/settings/UiLanguage.h"
#include "screens/settings/SettingsLook.h"
#include "screens/shortcuts/ShortcutRecorder.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kDimmedOpacity = 0.4;
constexpr int kChipPaddingX = 10;
constexpr int kChipPaddingY = 4;
constexpr qreal kChipRadius = 6;

// The mode values compared with and written to the settings. A stored value equal to neither
// leaves the recorder dimmed and the chip unselected.
const QString kCustom = QStringLiteral("custom");
const QString kDoubleCopy = QStringLiteral("doubleCopy");

// The "Ctrl+C+C" chip: selected while the mode is "doubleCopy".
class TriggerChip : public QAbstractButton {
public:
    explicit TriggerChip(QWidget *parent) : QAbstractButton(parent)
    {
        setText(QStringLiteral("Ctrl+C+C"));
        // A click must not flip any state in the button itself; the selected look comes from
        // refresh() through setSelected().
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
        // The last 2 leaves one pixel per side for the border: text of 60 x 16 gives 82 x 26.
        return {text.width() + 2 * kChipPaddingX + 2, text.height() + 2 * kChipPaddingY + 2};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-wide pen is centred on its path, so the half-pixel inset puts the border on whole
        // pixels inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor accent = SettingsLook::accentColor(palette());
        QColor fill = m_selected ? accent : SettingsLook::secondaryColor(palette());
        // Only the copy in fill turns translucent; accent stays opaque for the border and the
        // focus ring.
        fill.setAlphaF(m_selected ? 0.2f : 0.1f);
        painter.setBrush(fill);
        painter.setPen(m_selected ? QPen(accent, 1) : QPen(Qt::NoPen));
        painter.drawRoundedRect(box, kChipRadius, kChipRadius);
        painter.setPen(m_selected ? palette().color(QPalette::WindowText) : SettingsLook::secondaryColor(palette()));
        painter.drawText(rect(), Qt::AlignCenter, text());
        // All painting is done here, so keyboard focus needs its own mark, one pixel inside the
        // border.
        if (hasFocus()) {
            painter.setPen(QPen(accent, 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), kChipRadius, kChipRadius);
        }
    }

private:
    bool m_selected = false;
};

// Over the dimmed recorder: a click chooses the recorder's mode again.
class RecorderCover : public QWidget {
public:
    // `onClick` must be set, as it is called untested.
    RecorderCover(QWidget *parent, std::function<void()> onClick) : QWidget(parent), m_onClick(std::move(onClick))
    {
        // No background is filled in, so the recorder beneath stays visible.
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

DragTriggerRow::DragTriggerRow(AppSettings &settings, GlobalShortcuts &shortcuts,
                               std::function<void()> applyDragTranslateMode, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_apply(std::move(applyDragTranslateMode))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const QString title = localized(QStringLiteral("Drag Translation Shortcut"), QStringLiteral("드래그 번역 단축키"));
    row->addWidget(new QLabel(title, this));
    row->addStretch(1);
    m_recorder = new ShortcutRecorder(dragTranslateShortcutName().name(), shortcuts, this);
    m_recorder->setAccessibleName(title);
    // refresh() uses this effect without a null test, so it has to be in place before the first
    // call. The recorder owns it.
    m_recorder->setGraphicsEffect(new QGraphicsOpacityEffect(m_recorder));
    row->addWidget(m_recorder);
    m_chip = new TriggerChip(this);
    row->addWidget(m_chip);
    setToolTip(localized(QStringLiteral("Press Ctrl+C twice quickly to translate copied text"),
                         QStringLiteral("Ctrl+C를 빠르게 두 번 눌러 복사된 텍스트를 번역합니다")));

    // A child of the row and not of the recorder, which would disable and dim it too. It stays out
    // of the layout, which would give it a place of its own.
    m_cover = new RecorderCover(this, [this] { setDragTranslateMode(kCustom); });
    // Installed once m_cover exists, because eventFilter() uses it untested.
    m_recorder->installEventFilter(this);
    connect(m_chip, &QAbstractButton::clicked, this, [this] { setDragTranslateMode(kDoubleCopy); });
    connect(&m_settings, &AppSettings::dragTranslateModeChanged, this, &DragTriggerRow::refresh);
    refresh();
}

// The mode is stored before m_apply runs, since that callback gets no argument. It runs on each
// call, even if the mode was already chosen.
void DragTriggerRow::setDragTranslateMode(const QString &mode)
{
    m_settings.setDragTranslateMode(mode);
    if (m_apply)
        m_apply();
}

bool DragTriggerRow::isRecorderDimmed() const
{
    return !m_recorder->isEnabled();
}

bool DragTriggerRow::eventFilter(QObject *watched, QEvent *event)
{
    // The layout places the recorder after the constructor has ended, so the cover has to follow
    // later moves and resizes. Both share a parent, so the geometry needs no mapping.
    if (watched == m_recorder && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_cover->setGeometry(m_recorder->geometry());
    return QWidget::eventFilter(watched, event);
}

// Needs the recorder, its effect, the chip and the cover, hence its place at the end of the
// constructor. In "custom" mode the cover is hidden so that clicks reach the recorder.
void DragTriggerRow::refresh()
{
    const QString mode = m_settings.dragTranslateMode();
    const bool custom = mode == kCustom;
    m_recorder->setEnabled(custom);
    static_cast<QGraphicsOpacityEffect *>(m_recorder->graphicsEffect())->setOpacity(custom ? 1.0 : kDimmedOpacity);
    m_cover->setGeometry(m_recorder->geometry());
    m_cover->setVisible(!custom);
    m_cover->raise();
    static_cast<TriggerChip *>(m_chip)->setSelected(mode == kDoubleCopy);
}
