// The two permission panels.
#include "TestSupport.h"
#include "platform/preferences/Preferences.h"
#include "shell/permissions/PermissionPanel.h"
#include "shell/permissions/PermissionPanels.h"
#include "shell/permissions/PermissionRequestView.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's handler of the settings addresses.
class SettingsStandIn : public QObject {
    Q_OBJECT
public:
    // Routes every listed scheme to this object. Qt finds the slot by the name "open" at run time,
    // so the string, the slot and the Q_OBJECT macro belong together; renaming the slot alone
    // would still compile.
    explicit SettingsStandIn(QStringList schemes) : m_schemes(std::move(schemes))
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handler table is global to the process, so each scheme taken in the constructor is given
    // back here and later tests do not reach this object.
    ~SettingsStandIn() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Addresses in the order they arrived. A test clears the list itself when it wants to count
    // from zero.
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }

private:
    QStringList m_schemes;
};

struct Panel {
    const char *name;
    void (*show)();
    PermissionPanel *(*slot)();
    const char *settingsKey;
    QString title;
    QString description;
    QString koreanTitle;
    QString koreanDescription;
};

const Panel kPanels[] = {
    {"accessibility", &PermissionPanels::showAccessibilityPermissionPanel, &PermissionPanels::accessibilityPermissionPanel,
     PermissionPanels::kAccessibilitySettingsKey, QStringLiteral("Accessibility permission required"),
     QStringLiteral("Reading the selected text needs an X11 session. Under Wayland, choose the X11 session at the "
                    "login screen."),
     QStringLiteral("손쉬운 사용 권한이 필요합니다"),
     QStringLiteral("선택한 텍스트를 읽으려면 X11 세션이 필요합니다. Wayland에서는 로그인 화면에서 X11 세션을 "
                    "선택하세요.")},
    {"screen recording", &PermissionPanels::showScreenRecordingPermissionPanel,
     &PermissionPanels::screenRecordingPermissionPanel, PermissionPanels::kScreenRecordingSettingsKey,
     QStringLiteral("Screen access permission required"),
     QStringLiteral("Screen capture needs an X11 session. Under Wayland, choose the X11 session at the login "
                    "screen."),
     QStringLiteral("화면 접근 권한이 필요합니다"),
     QStringLiteral("화면 캡처에는 X11 세션이 필요합니다. Wayland에서는 로그인 화면에서 X11 세션을 선택하세요.")},
};

class PermissionPanelsTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::clearAppLanguage(); }
    // The panels live outside the fixture, so whatever a test left open is closed through its own
    // button, and the stored address and language are dropped. Without this the next test would
    // meet an old panel with old texts.
    void TearDown() override
    {
        for (const Panel &p : kPanels) {
            // The slot is null when the test has already closed the panel, or never opened it.
            if (PermissionPanel *panel = p.slot())
                panel->view()->closeButton()->click();
            Preferences::remove(QString::fromLatin1(p.settingsKey));
        }
        testsupport::clearAppLanguage();
        testsupport::processEvents();
    }
};

TEST_F(PermissionPanelsTest, EachIsShownOnceCentredOnTheMainScreen)
{
    const QPointF screenCentre = QRectF(QGuiApplication::primaryScreen()->geometry()).center();
    for (const Panel &p : kPanels) {
        p.show();
        PermissionPanel *first = p.slot();
        ASSERT_NE(first, nullptr) << p.name;
        EXPECT_TRUE(first->isVisible()) << p.name;
        p.show();
        p.show();
        EXPECT_EQ(p.slot(), first) << p.name << ": a later call neither rebuilds nor adds a panel";
        EXPECT_EQ(first->view()->title(), p.title) << p.name;
        EXPECT_EQ(first->view()->description(), p.description) << p.name;
        const QRect card = first->cardGeometry();
        EXPECT_EQ(card.size(), QSize(PermissionPanel::kCardWidth, PermissionPanel::kCardHeight)) << p.name;
        EXPECT_NEAR(QRectF(card).center().x(), screenCentre.x(), 1.0) << p.name;
        EXPECT_NEAR(QRectF(card).center().y(), screenCentre.y(), 1.0) << p.name;
        EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << p.name;
        EXPECT_TRUE(first->testAttribute(Qt::WA_ShowWithoutActivating)) << p.name;
    }
    // Both at once: two panels at the same place, neither sticking out from under the other.
    ASSERT_NE(kPanels[0].slot(), kPanels[1].slot());
    EXPECT_EQ(kPanels[0].slot()->cardGeometry(), kPanels[1].slot()->cardGeometry());
}

TEST_F(PermissionPanelsTest, TextsFitTheCardInBothLanguages)
{
    const QString shots = QStringLiteral(QUILLORA_BINARY_DIR) + QStringLiteral("/shots");
    QDir().mkpath(shots);
    for (const char *language : {"en", "ko"}) {
      for (const bool help : {false, true}) {
        testsupport::setAppLanguage(QString::fromLatin1(language));
        for (const Panel &p : kPanels) {
            if (help)
                Preferences::setText(QString::fromLatin1(p.settingsKey), QStringLiteral("https://help.example.org/x11"));
            else
                Preferences::remove(QString::fromLatin1(p.settingsKey));
            p.show();
            PermissionPanel *panel = p.slot();
            ASSERT_NE(panel, nullptr);
            testsupport::processEvents();
            const QRect card = panel->cardGeometry();
            EXPECT_EQ(card.size(), QSize(360, 180)) << p.name << " " << language;
            // Every text and button lies inside the card at its full height: nothing is cut.
            for (QWidget *child : panel->view()->findChildren<QWidget *>()) {
                if (!child->isVisible())
                    continue;
                const QRect inCard(child->mapTo(panel->view(), QPoint(0, 0)), child->size());
                EXPECT_TRUE(panel->view()->rect().contains(inCard))
                    << p.name << " " << language << ": " << child->metaObject()->className();
                const int needed = child->hasHeightForWidth() ? child->heightForWidth(child->width())
                                                              : child->minimumSizeHint().height();
                EXPECT_GE(child->height(), needed) << p.name << " " << language << ": "
                                                   << child->metaObject()->className() << " is cut";
            }
            EXPECT_EQ(panel->view()->openSettingsButton() != nullptr, help) << p.name << " " << language;
            panel->grab().save(shots + QStringLiteral("/permission-%1-%2%3.png")
                                           .arg(QString::fromLatin1(p.name).replace(QLatin1Char(' '), QLatin1Char('-')),
                                                QLatin1String(language), help ? QStringLiteral("-help") : QString()));
            panel->view()->closeButton()->click();
        }
      }
    }
    testsupport::clearAppLanguage();
}

TEST_F(PermissionPanelsTest, TheHelpButtonComesWithAnAddressThatOpensAndKeepsThePanel)
{
    SettingsStandIn settings({QStringLiteral("x-apple.systempreferences"), QStringLiteral("settings"),
                              QStringLiteral("https"), QStringLiteral("file")});
    for (const Panel &p : kPanels) {
        // No address, or one that would open nothing: no button that does nothing.
        for (const QString &refused :
             {QString(), QStringLiteral("   "),
              QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"),
              QStringLiteral("settings://privacy"), QStringLiteral("file:///etc/passwd")}) {
            if (refused.isNull())
                Preferences::remove(QString::fromLatin1(p.settingsKey));
            else
                Preferences::setText(QString::fromLatin1(p.settingsKey), refused);
            p.show();
            ASSERT_NE(p.slot(), nullptr) << p.name;
            EXPECT_EQ(p.slot()->view()->openSettingsButton(), nullptr) << p.name << " " << refused.toStdString();
            EXPECT_TRUE(p.slot()->view()->closeButton()->isDefault()) << p.name;
            p.slot()->view()->closeButton()->click();
        }

        const QString own = QStringLiteral("https://help.example.org/x11/%1")
                                .arg(QString::fromLatin1(p.name).replace(u' ', u'-'));
        Preferences::setText(QString::fromLatin1(p.settingsKey), own);
        p.show();
        QPointer<PermissionPanel> panel = p.slot();
        ASSERT_TRUE(panel) << p.name;
        settings.opened.clear();
        QPushButton *help = panel->view()->openSettingsButton();
        ASSERT_NE(help, nullptr) << p.name;
        EXPECT_EQ(help->text(), QStringLiteral("Open Help"));
        help->click();
        EXPECT_EQ(settings.opened, QList<QUrl>{QUrl(own)}) << p.name;
        EXPECT_TRUE(panel && panel->isVisible()) << p.name << ": stays open";

        // The address is read at the click: one changed since to another scheme opens nothing.
        Preferences::setText(QString::fromLatin1(p.settingsKey), QStringLiteral("file:///etc/passwd"));
        help->click();
        EXPECT_EQ(settings.opened.size(), 1) << p.name;
        EXPECT_TRUE(panel && panel->isVisible()) << p.name << ": stays open";

        panel->view()->closeButton()->click();
        EXPECT_EQ(p.slot(), nullptr) << p.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull()) << p.name;
        p.show();
        EXPECT_NE(p.slot(), nullptr) << p.name << ": the next missing-permission trigger shows a new panel";
        p.slot()->view()->closeButton()->click();
    }
}

TEST_F(PermissionPanelsTest, EscapeAndAWindowManagerCloseRunClose)
{
    kPanels[0].show();
    QTest::keyClick(kPanels[0].slot(), Qt::Key_Escape);
    EXPECT_EQ(kPanels[0].slot(), nullptr) << "Escape";
    kPanels[1].show();
    // QWidget::close() sends the same close event that a window manager's request leads to.
    kPanels[1].slot()->close();
    EXPECT_EQ(kPanels[1].slot(), nullptr) << "closed by the window manager";
    kPanels[1].show();
    EXPECT_NE(kPanels[1].slot(), nullptr);
}

TEST_F(PermissionPanelsTest, KoreanTexts)
{
    testsupport::setAppLanguage(QStringLiteral("ko"));
    for (const Panel &p : kPanels) {
        Preferences::setText(QString::fromLatin1(p.settingsKey), QStringLiteral("https://help.example.org/x11"));
        p.show();
        PermissionRequestView *view = p.slot()->view();
        EXPECT_EQ(view->title(), p.koreanTitle) << p.name;
        EXPECT_EQ(view->description(), p.koreanDescription) << p.name;
        ASSERT_NE(view->openSettingsButton(), nullptr) << p.name;
        EXPECT_EQ(view->openSettingsButton()->text(), QStringLiteral("도움말 열기")) << p.name;
        EXPECT_EQ(view->closeButton()->text(), QStringLiteral("닫기")) << p.name;
    }
}

} // namespace

#include "permission_panels_test.moc"
