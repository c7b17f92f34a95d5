/*
 * Fills the table of pointers and callbacks through which the settings window reaches the rest of
 * the program. Each call of shared() returns a new struct, so replacing a callback in one copy
 * leaves other copies as they were, while the pointers lead to shared objects.
 */
#include "screens/settings/SettingsServices.h"

#include "core/fonts/FontManager.h"
#include "core/languagepacks/LanguagePackManager.h"
#include "core/settings/AppSettings.h"
#include "platform/autostart/LoginItem.h"
#include "core/settings/ProductPages.h"
#include "platform/links/OutsideAddress.h"
#include "platform/shortcuts/GlobalShortcuts.h"

#include <QFileDialog>

SettingsServices SettingsServices::shared()
{
    SettingsServices s;
    s.settings = &AppSettings::shared();
    s.fontManager = FontManager::shared();
    s.shortcuts = &GlobalShortcuts::shared();
    // These defaults do nothing but can be called, so a caller that has not replaced them needs no
    // check for an empty function.
    s.reloadTranslationProvider = [] {};
    s.applyDragTranslateMode = [] {};
    s.canCheckForUpdates = [] { return false; };
    s.watchCanCheckForUpdates = [](QObject *, std::function<void()>) {};
    s.checkForUpdates = [] {};
    // The parent is handed to the new manager, which ties its lifetime to that object.
    s.makePackManager = [](QObject *parent) { return new LanguagePackManager(parent); };
    s.installLanguagePack = [](LanguagePackManager &manager, const QString &code) {
        return manager.requestInstall(code);
    };
    s.launchAtLoginEnabled = [] { return LoginItem().isEnabled(); };
    s.setLaunchAtLogin = [](bool enabled) {
        const LoginItem item;
        return enabled ? item.registerItem() : item.unregisterItem();
    };
    s.openUrl = [](const QUrl &url) { OutsideAddress::open(url); };
    // exec() blocks in a nested event loop until the dialog closes. Cancelling and accepting
    // without a file both give an empty string.
    s.chooseFontFile = [](QWidget *parent, const QString &message) {
        QFileDialog dialog(parent, message);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("Fonts (*.ttf *.otf *.ttc *.TTF *.OTF *.TTC)"));
        dialog.setLabelText(QFileDialog::LookIn, message);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    return s;
}

QUrl engineSetupGuideUrl()
{
    return ProductPages::websitePage(QStringLiteral("/engines"), QStringLiteral("settings"));
}
