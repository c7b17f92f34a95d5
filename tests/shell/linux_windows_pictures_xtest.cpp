// Pictures of the permission panels, the first-run wizard and the history window on the X server, in English and
// Korean, with and without a compositor, the history also in a dark theme and past its largest size. Taken only
// with QUILLORA_SHOTS_DIR set, to be looked at.
#include "ApertiumFixture.h"
#include "CompositorProcess.h"
#include "DesktopInput.h"
#include "TestSupport.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/permissions/PermissionChecking.h"
#include "core/settings/ProductPages.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/preferences/Preferences.h"
#include "screens/history/HistoryRowView.h"
#include "screens/history/HistoryView.h"
#include "screens/onboarding/OnboardingView.h"
#include "shell/permissions/PermissionPanel.h"
#include "shell/permissions/PermissionPanels.h"
#include "shell/permissions/PermissionRequestView.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class NoCapture final : public PermissionChecking {
public:
    bool hasScreenRecordingPermission() const override { return false; }
};

QString shotsDir()
{
    return qEnvironmentVariable("QUILLORA_SHOTS_DIR");
}

void shoot(const QString &name, const QRect &area)
{
    testsupport::settle(400);
    const QRect grown = area.adjusted(-30, -30, 30, 30).intersected(QRect(0, 0, 1920, 1080));
    testsupport::runCommand(QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                             QStringLiteral("%1x%2+%3+%4").arg(grown.width()).arg(grown.height()).arg(grown.x()).arg(grown.y()),
                             shotsDir() + QLatin1Char('/') + name + QStringLiteral(".png")});
}

QPalette darkPalette()
{
    QPalette dark;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x2a, 0x2e, 0x32));
        dark.setColor(group, QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Base, QColor(0x1b, 0x1e, 0x20));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
        dark.setColor(group, QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Button, QColor(0x31, 0x36, 0x3b));
        dark.setColor(group, QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        dark.setColor(group, QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    }
    return dark;
}

} // namespace

TEST(LinuxWindowsPictures, PanelsWizardAndHistory)
{
    if (shotsDir().isEmpty())
        GTEST_SKIP() << "set QUILLORA_SHOTS_DIR to take pictures";
    ASSERT_TRUE(testsupport::inDesktopSession());
    QDir().mkpath(shotsDir());
    AccessibilityPrefs::setReduceMotionOverride(true);
    ApertiumFixture apertium;
    apertium.makeCurrent();

    QTemporaryDir dir;
    auto database = HistoryDatabase::open(dir.filePath(QStringLiteral("default.store")));
    TranslationHistoryManager manager(database->mainContext());
    QString longText;
    for (int i = 0; longText.size() < 200000; ++i)
        longText += QStringLiteral("Line %1 of a long recognised page, with words enough to wrap the row.\n").arg(i);
    manager.recordTranslationSuccess(longText, QStringLiteral("긴 페이지 ") + longText, QStringLiteral("en"),
                                     QStringLiteral("ko"));
    manager.recordTranslationSuccess(QStringLiteral("Good morning, everyone"), QStringLiteral("여러분, 좋은 아침입니다"),
                                     QStringLiteral("en"), QStringLiteral("ko"));

    const QPalette original = QApplication::palette();
    for (const bool composited : {false, true}) {
        std::unique_ptr<CompositorProcess> compositor;
        if (composited) {
            compositor = std::make_unique<CompositorProcess>();
            ASSERT_TRUE(compositor->start());
        }
        const QString look = composited ? QStringLiteral("xcompmgr") : QStringLiteral("plain");
        for (const char *language : {"en", "ko"}) {
            testsupport::setAppLanguage(QString::fromLatin1(language));
            const QString lang = QString::fromLatin1(language);

            for (const bool help : {false, true}) {
                for (const char *key : {ProductPages::kScreenCaptureHelpKey, ProductPages::kAccessibilityHelpKey}) {
                    if (help)
                        Preferences::setText(QString::fromLatin1(key), QStringLiteral("https://help.example.org/x11"));
                    else
                        Preferences::remove(QString::fromLatin1(key));
                }
                PermissionPanels::showScreenRecordingPermissionPanel();
                shoot(QStringLiteral("panel-capture-%1-%2%3").arg(lang, look, help ? QStringLiteral("-help") : QString()),
                      PermissionPanels::screenRecordingPermissionPanel()->frameGeometry());
                PermissionPanels::screenRecordingPermissionPanel()->view()->closeButton()->click();
                PermissionPanels::showAccessibilityPermissionPanel();
                shoot(QStringLiteral("panel-accessibility-%1-%2%3").arg(lang, look, help ? QStringLiteral("-help") : QString()),
                      PermissionPanels::accessibilityPermissionPanel()->frameGeometry());
                PermissionPanels::accessibilityPermissionPanel()->view()->closeButton()->click();

                auto wizard = std::make_unique<OnboardingView>(std::make_unique<NoCapture>(), [] {});
                wizard->move(100, 100);
                wizard->show();
                ASSERT_TRUE(testsupport::waitFor([&] { return wizard->isVisible(); }));
                shoot(QStringLiteral("wizard-permission-%1-%2%3").arg(lang, look, help ? QStringLiteral("-help") : QString()),
                      wizard->frameGeometry());
                if (!help) {
                    wizard->findChild<QPushButton *>(QStringLiteral("nextButton"))->click();
                    shoot(QStringLiteral("wizard-shortcut-%1-%2").arg(lang, look), wizard->frameGeometry());
                    // The language step while a package installs (a stand-in installer that takes its time).
                    QTemporaryDir bin;
                    QFile script(bin.path() + QStringLiteral("/pkcon"));
                    script.open(QIODevice::WriteOnly);
                    script.write("#!/bin/sh\nsleep 3\nexit 1\n");
                    script.close();
                    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    const QByteArray savedPath = qgetenv("PATH");
                    qputenv("PATH", (bin.path() + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
                    wizard->findChild<QPushButton *>(QStringLiteral("nextButton"))->click();
                    auto *picker = wizard->findChild<QComboBox *>(QStringLiteral("targetPicker"));
                    picker->setCurrentIndex(picker->findData(QStringLiteral("es")));
                    ASSERT_TRUE(testsupport::waitFor([&] {
                        auto *download = wizard->findChild<QPushButton *>(QStringLiteral("downloadButton"));
                        return download && download->isVisible();
                    }));
                    wizard->findChild<QPushButton *>(QStringLiteral("downloadButton"))->click();
                    shoot(QStringLiteral("wizard-downloading-%1-%2").arg(lang, look), wizard->frameGeometry());
                    testsupport::waitFor([&] { return !wizard->isDownloading(); }, 10000);
                    qputenv("PATH", savedPath);
                }
            }
            for (const char *key : {ProductPages::kScreenCaptureHelpKey, ProductPages::kAccessibilityHelpKey})
                Preferences::remove(QString::fromLatin1(key));

            for (const bool dark : {false, true}) {
                QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
                for (const QSize size : {QSize(600, 500), QSize(1100, 850)}) {
                    HistoryView view(&manager, std::nullopt);
                    view.move(60, 60);
                    view.resize(size);
                    view.show();
                    manager.fetchRecentRecords(50);
                    ASSERT_TRUE(testsupport::waitFor([&] { return view.rows().size() == 2; }));
                    view.toggleExpansion(view.rows().first()->record().id);
                    shoot(QStringLiteral("history-%1-%2-%3-%4x%5")
                              .arg(lang, look, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                              .arg(size.width())
                              .arg(size.height()),
                          view.frameGeometry());
                }
            }
            QApplication::setPalette(original);
        }
    }
    testsupport::clearAppLanguage();
    AccessibilityPrefs::clearOverrides();
}
