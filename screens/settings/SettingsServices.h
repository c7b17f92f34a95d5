#pragma once

#include "async/Async.h"

#include <QString>
#include <QUrl>

#include <functional>

class AppSettings;
class FontManager;
class GlobalShortcuts;
class LanguagePackManager;
class QObject;
class QWidget;

// What the settings window works through. `shared()` fills the program's own services and leaves the
// orchestrator's four to the caller (the shell): the engine rebuild, the drag-trigger mode, update availability and
// the user's update check. Tests replace any of them.
struct SettingsServices {
    AppSettings *settings = nullptr;
    FontManager *fontManager = nullptr;
    GlobalShortcuts *shortcuts = nullptr;

    // Rebuilds the translation engine from the engine setting (after an engine or key change).
    std::function<void()> reloadTranslationProvider;
    // Applies the drag-translate trigger to the "dragTranslate" shortcut (after every write of the mode).
    std::function<void()> applyDragTranslateMode;
    // Whether a user-initiated update check may start now, and a way to hear of its changes: `onChange` is called
    // at every change while `context` lives.
    std::function<bool()> canCheckForUpdates;
    std::function<void(QObject *context, std::function<void()> onChange)> watchCanCheckForUpdates;
    std::function<void()> checkForUpdates;

    // A new language-pack manager for one window (its states empty until refreshed).
    std::function<LanguagePackManager *(QObject *parent)> makePackManager;
    // Installs the pack of a language (PackageKit, else an error naming the package).
    std::function<Async<Done>(LanguagePackManager &manager, const QString &code)> installLanguagePack;

    // The login item: whether it is on, and turning it on or off.
    std::function<bool()> launchAtLoginEnabled;
    std::function<Result<Done>(bool enabled)> setLaunchAtLogin;

    // Opens a web address in the browser (only what OutsideAddress allows).
    std::function<void(const QUrl &url)> openUrl;
    // Chooses a font file to import; empty when the user cancelled.
    std::function<QString(QWidget *parent, const QString &message)> chooseFontFile;

    static SettingsServices shared();
};

// The product site's setup guide for the cloud engines: its page "/engines" with the settings' campaign query;
// invalid when the site setting is unusable.
QUrl engineSetupGuideUrl();
