// Every link a window hands to the desktop from a setting goes through the one outside-address rule: the
// permission panels' and the wizard's help buttons and the about window's links open an https address with a
// host or one plain mail address, and nothing else, whatever the settings file holds.
#include "TestSupport.h"
#include "core/permissions/PermissionChecking.h"
#include "core/settings/ProductPages.h"
#include "platform/preferences/Preferences.h"
#include "screens/about/AboutView.h"
#include "screens/onboarding/OnboardingView.h"
#include "shell/permissions/PermissionPanel.h"
#include "shell/permissions/PermissionPanels.h"
#include "shell/permissions/PermissionRequestView.h"

#include <QDesktopServices>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every scheme a stored address might name, caught before the desktop sees it.
const QStringList kSchemes = {QStringLiteral("https"),    QStringLiteral("http"),
                              QStringLiteral("mailto"),   QStringLiteral("file"),
                              QStringLiteral("ftp"),      QStringLiteral("x-apple.systempreferences"),
                              QStringLiteral("settings"), QStringLiteral("javascript")};

class Desktop : public QObject {
    Q_OBJECT
public:
    Desktop()
    {
        for (const QString &scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~Desktop() override
    {
        for (const QString &scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

class NoCapture final : public PermissionChecking {
public:
    bool hasScreenRecordingPermission() const override { return false; }
};

// Shows the window, clicks its link if it has one, and closes it.
using ClickLink = std::function<void()>;

void clickPanel(void (*show)(), PermissionPanel *(*slot)())
{
    show();
    if (PermissionPanel *panel = slot()) {
        if (QPushButton *help = panel->view()->openSettingsButton())
            help->click();
        panel->view()->closeButton()->click();
    }
}

void clickWizard()
{
    OnboardingView view(std::make_unique<NoCapture>(), [] {});
    view.show();
    testsupport::processEvents();
    if (auto *help = view.findChild<QPushButton *>(QStringLiteral("openSettingsButton")))
        help->click();
}

void clickAbout(QPushButton *(AboutView::*link)() const)
{
    QObject availability;
    AboutView view(&availability, [] {}, QIcon());
    (view.*link)()->click();
}

const char *const kKeys[] = {ProductPages::kScreenCaptureHelpKey, ProductPages::kAccessibilityHelpKey,
                             ProductPages::kWebsiteHostKey, ProductPages::kRepositoryAddressKey,
                             ProductPages::kSupportEmailKey};

class OutsideLinks : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        testsupport::clearAppLanguage();
        for (const char *key : kKeys)
            Preferences::remove(QString::fromLatin1(key));
    }
};

} // namespace

TEST_F(OutsideLinks, OnlyHttpsAndMailAddressesOpenFromAnyWindow)
{
    const ClickLink screenPanel = [] {
        clickPanel(&PermissionPanels::showScreenRecordingPermissionPanel, &PermissionPanels::screenRecordingPermissionPanel);
    };
    const ClickLink accessibilityPanel = [] {
        clickPanel(&PermissionPanels::showAccessibilityPermissionPanel, &PermissionPanels::accessibilityPermissionPanel);
    };
    const ClickLink wizard = clickWizard;
    const ClickLink repository = [] { clickAbout(&AboutView::repositoryLink); };
    const ClickLink website = [] { clickAbout(&AboutView::websiteLink); };
    const ClickLink support = [] { clickAbout(&AboutView::supportLink); };

    const struct {
        const char *window;
        ClickLink click;
        const char *key;
        const char *stored;
        const char *opened; // none: nothing reaches the desktop
    } cases[] = {
        // The help buttons: an address the user set, never a settings scheme nor a file.
        {"capture panel", screenPanel, ProductPages::kScreenCaptureHelpKey, "https://help.example.org/x11",
         "https://help.example.org/x11"},
        {"capture panel", screenPanel, ProductPages::kScreenCaptureHelpKey, "mailto:help@example.org",
         "mailto:help@example.org"},
        {"capture panel", screenPanel, ProductPages::kScreenCaptureHelpKey, "file:///etc/passwd", nullptr},
        {"capture panel", screenPanel, ProductPages::kScreenCaptureHelpKey,
         "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture", nullptr},
        {"capture panel", screenPanel, ProductPages::kScreenCaptureHelpKey, nullptr, nullptr},
        {"accessibility panel", accessibilityPanel, ProductPages::kAccessibilityHelpKey, "https://help.example.org/a",
         "https://help.example.org/a"},
        {"accessibility panel", accessibilityPanel, ProductPages::kAccessibilityHelpKey, "http://help.example.org/a",
         nullptr},
        {"accessibility panel", accessibilityPanel, ProductPages::kAccessibilityHelpKey, "settings:privacy", nullptr},
        {"wizard", wizard, ProductPages::kScreenCaptureHelpKey, "https://help.example.org/x11",
         "https://help.example.org/x11"},
        {"wizard", wizard, ProductPages::kScreenCaptureHelpKey, "file:///etc/passwd", nullptr},
        {"wizard", wizard, ProductPages::kScreenCaptureHelpKey, "ftp://example.org/x", nullptr},
        {"wizard", wizard, ProductPages::kScreenCaptureHelpKey, "javascript:alert(1)", nullptr},
        {"wizard", wizard, ProductPages::kScreenCaptureHelpKey,
         "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture", nullptr},
        {"wizard", wizard, ProductPages::kScreenCaptureHelpKey, nullptr, nullptr},
        // The about window's links, from their own settings.
        {"about: repository", repository, ProductPages::kRepositoryAddressKey, "https://example.org/source",
         "https://example.org/source"},
        {"about: repository", repository, ProductPages::kRepositoryAddressKey, "file:///etc/passwd", nullptr},
        {"about: repository", repository, ProductPages::kRepositoryAddressKey, "http://example.org/source", nullptr},
        {"about: website", website, ProductPages::kWebsiteHostKey, "example.org",
         "https://example.org/?utm_source=app&utm_medium=about&utm_campaign=quillora"},
        {"about: website", website, ProductPages::kWebsiteHostKey, "file:///etc", nullptr},
        {"about: support", support, ProductPages::kSupportEmailKey, "help@example.org", "mailto:help@example.org"},
        {"about: support", support, ProductPages::kSupportEmailKey, "a@example.org?cc=b@example.org", nullptr},
    };
    for (const auto &c : cases) {
        const std::string what = std::string(c.window) + " with " + (c.stored ? c.stored : "nothing stored");
        reset();
        if (c.stored)
            Preferences::setText(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        Desktop desktop;
        c.click();
        testsupport::processEvents();
        if (c.opened) {
            EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))}) << what;
        } else {
            EXPECT_TRUE(desktop.opened.isEmpty()) << what << ": opened " << desktop.opened.value(0).toString().toStdString();
        }
        for (const QUrl &url : desktop.opened)
            EXPECT_TRUE(url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("mailto")) << what;
    }
}

#include "outside_links_test.moc"
