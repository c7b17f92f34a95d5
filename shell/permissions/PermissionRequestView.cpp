#include "shell/permissions/PermissionRequestView.h"

#include "core/settings/UiLanguage.h"
#include "platform/icons/SymbolIcon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A font `scale` times the size of `base` (or smaller) than the application's, optionally bold.
QFont sizedFont(const QFont &base, qreal scale, bool bold)
{
    QFont font = base;
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(qRound(font.pixelSize() * scale));
    font.setBold(bold);
    return font;
}

} // namespace

PermissionRequestView::PermissionRequestView(std::function<void()> onOpenSettings, std::function<void()> onClose,
                                             const QString &title, const QString &description, const QString &icon,
                                             QWidget *parent)
    : PopupCard(parent), m_onOpenSettings(std::move(onOpenSettings)), m_onClose(std::move(onClose))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    m_stack = stack;

    const QColor secondary = palette().color(QPalette::PlaceholderText);

    auto *symbol = new QLabel(this);
    symbol->setPixmap(symbolIcon(icon, secondary).pixmap(QSize(32, 32)));
    symbol->setAlignment(Qt::AlignHCenter);
    stack->addWidget(symbol, 0, Qt::AlignHCenter);

    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(sizedFont(font(), 1.0, true));
    m_title->setAlignment(Qt::AlignHCenter);
    stack->addWidget(m_title);

    m_description = new QLabel(description, this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setFont(sizedFont(font(), 0.85, false));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignHCenter);
    QPalette descriptionPalette = m_description->palette();
    descriptionPalette.setColor(QPalette::WindowText, secondary);
    m_description->setPalette(descriptionPalette);
    stack->addWidget(m_description);

    auto *row = new QHBoxLayout();
    row->addStretch();
    if (m_onOpenSettings) {
        m_openButton = new QPushButton(localized(QStringLiteral("Open Help"), QStringLiteral("도움말 열기")), this);
        m_openButton->setDefault(true);
        row->addWidget(m_openButton);
    }
    m_closeButton = new QPushButton(localized(QStringLiteral("Close"), QStringLiteral("닫기")), this);
    m_closeButton->setDefault(!m_openButton);
    row->addWidget(m_closeButton);
    row->addStretch();
    stack->addLayout(row);

    if (m_openButton)
        connect(m_openButton, &QPushButton::clicked, this, [this] { m_onOpenSettings(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
}

void PermissionRequestView::fitToHeight(int height)
{
    // The spacing gives way first (down to 8), then the padding above and below (down to 12).
    m_stack->setSpacing(kSpacing);
    m_stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    const int width = m_fitWidth;
    // The symbol, title, description and button row make 4 items and so 3 gaps.
    const int gaps = m_stack->count() - 1;
    int excess = m_stack->totalHeightForWidth(width) - height;
    // The layout reports -1 when its height does not depend on the width; the size hint is used
    // then.
    if (m_stack->totalHeightForWidth(width) < 0)
        excess = m_stack->totalSizeHint().height() - height;
    if (excess <= 0)
        return;
    // The share per gap is rounded up so that the gaps recover enough. An excess of 10 over 3 gaps
    // takes 4 from each, giving a spacing of 12; an excess of 30 would need 10 from each but stops
    // at 8, recovering 24 and leaving 6.
    const int spacing = std::max(kMinSpacing, kSpacing - (excess + gaps - 1) / gaps);
    excess -= (kSpacing - spacing) * gaps;
    m_stack->setSpacing(spacing);
    if (excess > 0) {
        // Half of the rest, rounded up, comes off the top and the bottom: 6 left gives a padding
        // of 17. The sides keep theirs, so the text wraps as measured. What remains at the minimum
        // is not recovered.
        const int padding = std::max(kMinPadding, kPadding - (excess + 1) / 2);
        m_stack->setContentsMargins(kPadding, padding, kPadding, padding);
    }
}

QString PermissionRequestView::title() const
{
    return m_title->text();
}

QString PermissionRequestView::description() const
{
    return m_description->text();
}
