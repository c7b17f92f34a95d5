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

// One row per panel, so that each test can run the same steps on both. The functions are plain
// pointers, and the texts are what the panel must show.
struct Panel {
    const char *name;
    void (*show)();
    // Gives the open panel, or null once it has been closed. It has to be asked again after every
    // close, because the next show builds a new object.
    PermissionPanel *(*slot)();
    // The preference that overrides the address behind the settings button. TearDown removes it so
    // that no test inherits another's address.
    const char *settingsKey;
    QString title;
    QString koreanTitle;
    QString koreanDescription;
    // The default address, used here as one that the button must refuse to open.
    QString address;
};

// The order matters: some tests address the rows by index, with 0 for accessibility and 1 for
// screen recording.
const Panel kPanels[] = {
    {"accessibility", &PermissionPanels::showAccessibilityPermissionPanel, &PermissionPanels::accessibilityPermissionPanel,
     PermissionPanels::kAccessibilitySettingsKey, QStringLiteral("Accessibility permission required"),
     QStringLiteral("손쉬운 사용 권한이 필요합니다"),
     QStringLiteral("시스템 설정 > 개인 정보 보호 및 보안 > 손쉬운 사용에서 Quillora를 허용해주세요."),
     QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility")},
    {"screen recording", &PermissionPanels::showScreenRecordingPermissionPanel,
     &PermissionPanels::screenRecordingPermissionPanel, PermissionPanels::kScreenRecordingSettingsKey,
     QStringLiteral("Screen access permission required"), QStringLiteral("화면 접근 권한이 필요합니다"),
     QStringLiteral("시스템 설정 > 개인 정보 보호 및 보안 > 화면 기록에서 Quillora를 허용해주세요."),
     QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture")},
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
    // Converted to QRectF first because QRect::center() works in whole pixels: a width of 1920
    // from 0 gives 959 there but 960 here.
    const QPointF screenCentre = QRectF(QGuiApplication::primaryScreen()->geometry()).center();
    for (const Panel &p : kPanels) {
        p.show();
        PermissionPanel *first = p.slot();
        ASSERT_NE(first, nullptr) << p.name;
        EXPECT_TRUE(first->isVisible()) << p.name;
        p.show();
        p.show();
        // Comparing pointers shows that the same object survived the two extra calls; equal texts
        // alone would not.
        EXPECT_EQ(p.slot(), first) << p.name << ": a later call neither rebuilds nor adds a panel";
        EXPECT_EQ(first->view()->title(), p.title) << p.name;
        const QRect card = first->cardGeometry();
        EXPECT_EQ(card.size(), QSize(PermissionPanel::kCardWidth, PermissionPanel::kCardHeight)) << p.name;
        // One pixel of tolerance covers odd sizes. On a screen 1365 wide the centre is 682.5,
        // while a card 360 wide placed at 502 has its centre at 682.
        EXPECT_NEAR(QRectF(card).center().x(), screenCentre.x(), 1.0) << p.name;
        EXPECT_NEAR(QRectF(card).center().y(), screenCentre.y(), 1.0) << p.name;
        EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << p.name;
        EXPECT_TRUE(first->testAttribute(Qt::WA_ShowWithoutActivating)) << p.name;
    }
    // Both at once: two panels at the same place, neither sticking out from under the other.
    ASSERT_NE(kPanels[0].slot(), kPanels[1].slot());
    // Both panels are still open here, since the loop closes neither; TearDown does.
    EXPECT_EQ(kPanels[0].slot()->cardGeometry(), kPanels[1].slot()->cardGeometry());
}

TEST_F(PermissionPanelsTest, TextsFitTheCardInBothLanguages)
{
    // The pictures go to the build directory for a look by eye. No check depends on them, and the
    // result of saving is not tested.
    const QString shots = QStringLiteral(QUILLORA_BINARY_DIR) + QStringLiteral("/shots");
    QDir().mkpath(shots);
    for (const char *language : {"en", "ko"}) {
        // Set before the panel is shown, and each panel is closed at the end of its round, so the
        // second language is tested on a newly built panel.
        testsupport::setAppLanguage(QString::fromLatin1(language));
        for (const Panel &p : kPanels) {
            p.show();
            PermissionPanel *panel = p.slot();
            ASSERT_NE(panel, nullptr);
            // Lets pending layout work finish; sizes read before it could be provisional.
            testsupport::processEvents();
            const QRect card = panel->cardGeometry();
            // Written as numbers on purpose of the check: a changed card constant fails here,
            // whereas the comparison with the constants in the first test would follow it.
            EXPECT_EQ(card.size(), QSize(360, 180)) << p.name << " " << language;
            // Every text and button lies inside the card at its full height: nothing is cut.
            for (QWidget *child : panel->view()->findChildren<QWidget *>()) {
                // A hidden child takes no part in the visible card, so its geometry says nothing
                // about cut text.
                if (!child->isVisible())
                    continue;
                // mapTo translates through all parents in between, so nested children are measured
                // in the view's coordinates too.
                const QRect inCard(child->mapTo(panel->view(), QPoint(0, 0)), child->size());
                EXPECT_TRUE(panel->view()->rect().contains(inCard))
                    << p.name << " " << language << ": " << child->metaObject()->className();
                // A wrapping text needs more height the narrower it is, so it is asked for the
                // height at its actual width. Other widgets have no such relation and are held to
                // their minimum size hint.
                const int needed = child->hasHeightForWidth() ? child->heightForWidth(child->width())
                                                              : child->minimumSizeHint().height();
                EXPECT_GE(child->height(), needed) << p.name << " " << language << ": "
                                                   << child->metaObject()->className() << " is cut";
            }
            // The space in a panel name becomes a hyphen, so "screen recording" in Korean is saved
            // as permission-screen-recording-ko.png.
            panel->grab().save(shots + QStringLiteral("/permission-%1-%2.png")
                                           .arg(QString::fromLatin1(p.name).replace(QLatin1Char(' '), QLatin1Char('-')),
                                                QLatin1String(language)));
            panel->view()->closeButton()->click();
        }
    }
    testsupport::clearAppLanguage();
}

TEST_F(PermissionPanelsTest, OpenSettingsKeepsThePanelAndCloseEmptiesTheSlot)
{
    // All schemes used below are caught, the refused ones as well, so an address that slipped
    // through would be recorded and fail the count. Catching https also keeps the test from
    // starting a browser.
    SettingsStandIn settings({QStringLiteral("x-apple.systempreferences"), QStringLiteral("settings"),
                              QStringLiteral("https")});
    for (const Panel &p : kPanels) {
        p.show();
        // A QPointer turns null when its object is deleted, which is how the end of the loop can
        // tell a destroyed panel from one that is merely hidden.
        QPointer<PermissionPanel> panel = p.slot();
        ASSERT_TRUE(panel) << p.name;
        settings.opened.clear();

        // The address is a setting; only an https address (or a mail address) is handed to the desktop.
        const QString own = QStringLiteral("https://help.example.org/privacy/%1")
                                .arg(QString::fromLatin1(p.name).replace(u' ', u'-'));
        Preferences::setText(QString::fromLatin1(p.settingsKey), own);
        panel->view()->openSettingsButton()->click();
        EXPECT_EQ(settings.opened, QList<QUrl>{QUrl(own)}) << p.name;
        EXPECT_TRUE(panel && panel->isVisible()) << p.name << ": stays open";

        // Any other scheme, the default one included, and an address that cannot be made open nothing.
        for (const QString &refused : {p.address, QStringLiteral("settings://privacy"), QStringLiteral("   ")}) {
            Preferences::setText(QString::fromLatin1(p.settingsKey), refused);
            panel->view()->openSettingsButton()->click();
        }
        // With nothing stored the button falls back to the default address, which is refused like
        // the stored copy of it.
        Preferences::remove(QString::fromLatin1(p.settingsKey));
        panel->view()->openSettingsButton()->click();
        // The one entry is the https address from above; the four clicks since then, three with
        // refused values and one without a value, added nothing.
        EXPECT_EQ(settings.opened.size(), 1) << p.name;
        EXPECT_TRUE(panel && panel->isVisible()) << p.name << ": stays open";

        panel->view()->closeButton()->click();
        EXPECT_EQ(p.slot(), nullptr) << p.name;
        // The slot empties at once, but the object goes through a deferred delete. Outside a
        // running event loop that event is not handled by ordinary event processing, so it is
        // delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull()) << p.name;
        p.show();
        EXPECT_NE(p.slot(), nullptr) << p.name << ": the next missing-permission trigger shows a new panel";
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
    // The language must be stored before the panels are shown, because no later step here
    // refreshes their texts.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    for (const Panel &p : kPanels) {
        p.show();
        PermissionRequestView *view = p.slot()->view();
        EXPECT_EQ(view->title(), p.koreanTitle) << p.name;
        EXPECT_EQ(view->description(), p.koreanDescription) << p.name;
        EXPECT_EQ(view->openSettingsButton()->text(), QStringLiteral("시스템 설정 열기")) << p.name;
        EXPECT_EQ(view->closeButton()->text(), QStringLiteral("닫기")) << p.name;
    }
}

} // namespace

#include "permission_panels_test.moc"
