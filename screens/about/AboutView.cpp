/*
 * Lays out a narrow column with the icon, name, version, update button and links, sized to its
 * content. The constructor builds it all once; afterwards only the links' hover underline and the
 * update button's enabled state change. That state comes from a property of an outside object,
 * read by name through Qt's meta-object system, so the view needs no knowledge of the object's
 * class. Clicking the button calls the function passed in, and the links open their targets
 * through OutsideAddress.
 */
#include "screens/about/AboutView.h"

#include "core/settings/ProductPages.h"
#include "core/settings/UiLanguage.h"
#include "core/texts/SecondaryWindowTexts.h"
#include "platform/links/OutsideAddress.h"
#include "screens/style/TextStyle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaProperty>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used both to find the change signal and to read the value, so it must match the property's name
// on the object exactly.
constexpr const char *kAvailabilityProperty = "canCheckForUpdates";

QLabel *centredLabel(const QString &text, TextStyle style, Foreground tone, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps Qt from guessing at rich text, so characters that look like markup are shown as they
    // are.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    SecondaryLook::apply(label, style, tone);
    return label;
}

// A link: flat text that shows the pointing hand and is underlined while the pointer is over it.
class LinkButton : public QPushButton {
public:
    LinkButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setAutoDefault(false);
        // Reachable with the Tab key, while a click does not take the focus away from where it
        // was.
        setFocusPolicy(Qt::TabFocus);
        setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; background: transparent; }"));
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            // Starts from the current font so that only the underline changes. The event still
            // goes on to QPushButton, which needs it for its own hover handling.
            QFont underlined = font();
            underlined.setUnderline(event->type() == QEvent::Enter);
            setFont(underlined);
        }
        return QPushButton::event(event);
    }
};

} // namespace

AboutView::AboutView(QObject *updateAvailability, std::function<void()> checkForUpdates, QWidget *parent)
    : AboutView(updateAvailability, std::move(checkForUpdates), programIcon(), parent)
{
}

AboutView::AboutView(QObject *updateAvailability, std::function<void()> checkForUpdates, const QIcon &icon,
                     QWidget *parent)
    : QWidget(parent), m_updateAvailability(updateAvailability), m_check(std::move(checkForUpdates))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    stack->setSpacing(kSpacing);
    // 300 wide and exactly as tall as the content: the window that holds the view takes its size.
    stack->addStrut(kWidth);
    stack->setSizeConstraint(QLayout::SetFixedSize);

    // A null icon leaves the label out altogether, and the column then starts with the name.
    if (!icon.isNull()) {
        m_icon = new QLabel(this);
        m_icon->setPixmap(icon.pixmap(QSize(kIconSize, kIconSize)));
        m_icon->setFixedSize(kIconSize, kIconSize);
        // An icon may have no pixmap as large as the one asked for; scaling makes it fill the
        // label's fixed square anyway.
        m_icon->setScaledContents(true);
        stack->addWidget(m_icon, 0, Qt::AlignHCenter);
    }

    stack->addWidget(centredLabel(QStringLiteral("Quillora"), TextStyle::Title2, Foreground::Primary, this));

    auto *version = new QVBoxLayout();
    version->setSpacing(kVersionSpacing);
    version->addWidget(centredLabel(versionLine(), TextStyle::Caption, Foreground::Secondary, this));
    version->addWidget(centredLabel(rightsNotice(), TextStyle::Caption, Foreground::Secondary, this));
    stack->addLayout(version);

    m_checkForUpdates = new QPushButton(localized(QStringLiteral("Check for Updates..."), QStringLiteral("업데이트 확인...")), this);
    m_checkForUpdates->setAutoDefault(false);
    SecondaryLook::giveTextRoom(m_checkForUpdates);
    connect(m_checkForUpdates, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a view made without a check function has to be
        // caught here.
        if (m_checkForUpdates->isEnabled() && m_check)
            m_check();
    });
    stack->addWidget(m_checkForUpdates, 0, Qt::AlignHCenter);

    stack->addWidget(SecondaryLook::makeDivider(this));

    auto *links = new QVBoxLayout();
    links->setSpacing(kLinksSpacing);
    auto *row = new QHBoxLayout();
    row->setSpacing(kLinkRowSpacing);
    // Together with the stretch after the last link this keeps the row centred.
    row->addStretch(1);
    m_website = makeLink(localized(QStringLiteral("Website"), QStringLiteral("웹사이트")), [] {
        OutsideAddress::open(ProductPages::websitePage(QStringLiteral("/"), QStringLiteral("about")));
    });
    m_repository = makeLink(QStringLiteral("GitHub"), [] { OutsideAddress::open(ProductPages::repositoryPage()); });
    m_privacy = makeLink(localized(QStringLiteral("Privacy Policy"), QStringLiteral("개인정보처리방침")), [] {
        OutsideAddress::open(ProductPages::websitePage(QStringLiteral("/privacy"), QStringLiteral("about")));
    });
    row->addWidget(m_website);
    row->addWidget(m_repository);
    row->addWidget(m_privacy);
    row->addStretch(1);
    links->addLayout(row);
    m_support = makeLink(ProductPages::supportEmail(), [] { OutsideAddress::open(ProductPages::supportMail()); });
    links->addWidget(m_support, 0, Qt::AlignHCenter);
    stack->addLayout(links);

    // The signal is known only at run time, so it is connected by QMetaMethod. updateCheckButton
    // is found by its signature as text: it must remain a slot without arguments, and the compiler
    // does not notice if a new name breaks the lookup.
    if (m_updateAvailability) {
        const QMetaObject *meta = m_updateAvailability->metaObject();
        const int index = meta->indexOfProperty(kAvailabilityProperty);
        if (index >= 0) {
            const QMetaProperty property = meta->property(index);
            // Without a change signal the value is read just once, by the call below.
            if (property.hasNotifySignal())
                connect(m_updateAvailability, property.notifySignal(), this,
                        metaObject()->method(metaObject()->indexOfSlot("updateCheckButton()")));
        }
    }
    // The signal reports later changes only, so the first state has to be fetched here.
    updateCheckButton();
}

// The link is a child of the view and is deleted with it; the caller places it in a layout. The
// function moves into the connection and lives as long as that does.
QPushButton *AboutView::makeLink(const QString &text, std::function<void()> open)
{
    auto *link = new LinkButton(text, this);
    SecondaryLook::apply(link, TextStyle::Caption, Foreground::Secondary);
    connect(link, &QPushButton::clicked, this, [open = std::move(open)] { open(); });
    return link;
}

void AboutView::updateCheckButton()
{
    // No object, or a property that is missing or false, all end in a disabled button.
    const bool canCheck = m_updateAvailability && m_updateAvailability->property(kAvailabilityProperty).toBool();
    m_checkForUpdates->setEnabled(canCheck);
}

QIcon AboutView::programIcon()
{
    const QIcon window = QGuiApplication::windowIcon();
    if (!window.isNull())
        return window;
    // The theme may lack this icon too; the result is then null and the constructor shows none.
    return QIcon::fromTheme(QStringLiteral("quillora"));
}

QString AboutView::versionLine()
{
    // Version 1.2.0 with build 45 reads "Version 1.2.0 (Build 45)".
    return QStringLiteral("Version ") + appVersionString() + QStringLiteral(" (Build ") + appBuildNumber()
        + QStringLiteral(")");
}

QString AboutView::rightsNotice()
{
    // The year is part of the text and does not follow the clock.
    return QStringLiteral("© 2026 Tavelin. All rights reserved.");
}
