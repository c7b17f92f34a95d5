// The engine section's key row over a keyring that refuses the save: a Secret Service of this process alone whose
// keyring is locked and cannot be unlocked (nobody answers its prompt). The key flag stays off and the row says
// so: it keeps asking for the key instead of showing it as saved.
#include "LogCapture.h"
#include "PrivateSecretService.h"
#include "TestSupport.h"
#include "core/keychain/KeychainStore.h"
#include "core/settings/AppSettings.h"
#include "screens/settings/APIKeySection.h"
#include "screens/settings/EngineSection.h"
#include "screens/settings/SettingsServices.h"
#include "screens/settings/SettingsState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(SettingsKeyRowWithARefusingKeyring, ASaveThatFailsLeavesTheFlagOffAndTheRowAskingForTheKey)
{
    if (!PrivateSecretService::toolsAvailable())
        GTEST_SKIP() << "needs dbus-daemon and gnome-keyring-daemon";
    // Before anything reaches a bus: the settings ask the keyring for the flags when they are first made.
    PrivateSecretService keyring;
    ASSERT_TRUE(keyring.isReady()) << "the private keyring did not come up";
    ASSERT_TRUE(keyring.lockDefaultCollection());

    AppSettings &settings = AppSettings::shared();
    ASSERT_FALSE(settings.hasDeepLKey());
    settings.setTranslationProviderName(QStringLiteral("DeepL"));
    SettingsServices services = SettingsServices::shared();
    int rebuilds = 0;
    services.reloadTranslationProvider = [&rebuilds] { ++rebuilds; };
    SettingsState state(false);
    EngineSection section(services, state);
    section.show();
    testsupport::processEvents();
    ASSERT_TRUE(section.keyRow());
    ASSERT_FALSE(section.keyRow()->hasKey());

    // The user types a key and presses OK, as in the window.
    QSignalSpy flagChanges(&settings, &AppSettings::hasDeepLKeyChanged);
    LogCapture log;
    QLineEdit *field = section.keyRow()->keyField();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("refused-key-5c1e"));
    QPushButton *ok = nullptr;
    for (QPushButton *button : section.keyRow()->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("OK"))
            ok = button;
    ASSERT_TRUE(ok && ok->isEnabled());
    ok->click();
    testsupport::processEvents();

    EXPECT_FALSE(settings.hasDeepLKey()) << "the flag claims a key the keyring refused";
    EXPECT_EQ(flagChanges.count(), 0);
    ASSERT_TRUE(section.keyRow());
    EXPECT_FALSE(section.keyRow()->hasKey()) << "the row shows a refused key as saved";
    EXPECT_TRUE(section.keyRow()->keyField()) << "the row asks for the key again";
    for (const QLabel *label : section.keyRow()->findChildren<QLabel *>())
        EXPECT_NE(label->text(), QStringLiteral("Saved")) << "the row says the key was saved";
    EXPECT_TRUE(log.contains(QStringLiteral("Secret store failed"))) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.lines().join('\n').contains(QStringLiteral("refused-key-5c1e"))) << "the key was logged";
    EXPECT_EQ(rebuilds, 1) << "the engine is rebuilt all the same, and falls back without a key";
    EXPECT_FALSE(keychainItemExists(QString::fromLatin1(deepLKeychainAccount))) << "nothing was stored";
}
