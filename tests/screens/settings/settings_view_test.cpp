// The settings window's rules and flows, with the real settings file, the real Secret Service (in the private
// desktop session), real language-pack states and real fonts in temporary folders.
#include "screens/settings/SettingsView.h"

#include "AwaitResult.h"
#include "FakeKeyGrabber.h"
#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "core/fonts/FontManager.h"
#include "core/keychain/KeychainStore.h"
#include "core/languagepacks/LanguagePackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "platform/preferences/Preferences.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "screens/settings/APIKeySection.h"
#include "screens/settings/DragTriggerRow.h"
#include "screens/settings/EngineSection.h"
#include "screens/settings/GeneralTab.h"
#include "screens/settings/LanguagePackOverlay.h"
#include "screens/shortcuts/ShortcutRecorder.h"
#include "screens/settings/PopupFontMenu.h"
#include "screens/settings/PopupSection.h"
#include "screens/settings/SettingsState.h"
#include "shell/triggers/DoubleCopyFilter.h"
#include "shell/triggers/DragTranslateShortcut.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs SettingsView and its sections on the real preference file and key store, while outside
// effects such as rebuilding the translator, launch at login, updates, pack installs, file choice
// and links go to counters and prepared answers in the fixture. A test changes the shared
// AppSettings or works a control, lets queued events run, then compares settings, window state and
// counters. AppSettings is one object for the whole process, so it is reset before a view is made.
// The view borrows the fixture's font manager and shortcuts and therefore has to be destroyed
// before them. A few tests call static or free functions without a window.
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Removed before and after each test of the fixture. A test that writes another setting has to add
// its key here, or the value reaches the tests that follow.
const char *const kSettingKeys[] = {
    "com.quillora.translationProviderName", "com.quillora.sourceLanguageCode", "com.quillora.targetLanguageCode",
    "com.quillora.dragTranslateMode",       "com.quillora.popupFontName",      "com.quillora.popupFontSize",
    "com.quillora.azureRegion",             "com.quillora.appLanguage"};

class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a valid folder the font paths below would not lie in a private place, so the
        // test stops here.
        ASSERT_TRUE(m_root.isValid());
        for (const char *key : kSettingKeys)
            Preferences::remove(QString::fromLatin1(key));
        // These flags tell the window whether a key is saved. They are set directly, so a test can
        // pretend a key exists without writing one to the key store.
        settings().setHasDeepLKey(false);
        settings().setHasGoogleKey(false);
        settings().setHasAzureKey(false);
        shortcuts = std::make_unique<GlobalShortcuts>(new FakeKeyGrabber);
        // The names are registered before services() passes the object to a view, so the view
        // meets the same three shortcuts in every test.
        for (const ShortcutName *n : {&translateShortcutName(), &dragTranslateShortcutName(),
                                      &quickTranslateShortcutName()})
            shortcuts->registerName(*n);
        // Both folders lie under the temporary root, so no font is installed at the start and
        // imported or downloaded files vanish with the root.
        fonts = std::make_unique<FontManager>(m_root.path() + QStringLiteral("/Fonts"),
                                              m_root.path() + QStringLiteral("/resources/Fonts"));
    }
    void TearDown() override
    {
        // The view holds plain pointers to the shortcuts and the font manager, and it reacts to
        // settings changes, so it goes before the keys are removed.
        view.reset();
        for (const char *key : kSettingKeys)
            Preferences::remove(QString::fromLatin1(key));
    }

    static AppSettings &settings() { return AppSettings::shared(); }

    // Starts from the shared services and replaces the parts a test must control; what is not
    // replaced stays real. The lambdas read the fixture's fields when called, so a test may change
    // an answer after the view is made.
    SettingsServices services()
    {
        SettingsServices s = SettingsServices::shared();
        s.fontManager = fonts.get();
        s.shortcuts = shortcuts.get();
        s.reloadTranslationProvider = [this] { ++rebuilds; };
        s.applyDragTranslateMode = [this] { ++applies; };
        s.launchAtLoginEnabled = [this] { return loginItemOn; };
        // The call is noted before the refusal is decided, so refused attempts count too. The flag
        // changes on success alone, which leaves launchAtLoginEnabled reporting the true state
        // after a failure.
        s.setLaunchAtLogin = [this](bool on) {
            loginItemCalls << on;
            if (loginItemFails)
                return Result<Done>(PlatformError(QStringLiteral("file"), QStringLiteral("refused")));
            loginItemOn = on;
            return Result<Done>(Done{});
        };
        s.canCheckForUpdates = [this] { return canCheck; };
        // Any QObject has a signal for a changed name, so renaming updateFlag serves as the notice
        // that canCheck changed. The context ends the connection when it is destroyed.
        s.watchCanCheckForUpdates = [this](QObject *context, std::function<void()> onChange) {
            QObject::connect(&updateFlag, &QObject::objectNameChanged, context, [onChange] { onChange(); });
        };
        s.checkForUpdates = [this] { ++checks; };
        // Returns the fixture's current outcome, already resolved by default; a test that wants to
        // watch a running install puts an unresolved one there first.
        s.installLanguagePack = [this](LanguagePackManager &, const QString &code) {
            installs << code;
            return installOutcome;
        };
        // Takes the place of the file dialog, which would otherwise wait for a user.
        s.chooseFontFile = [this](QWidget *, const QString &) { return chosenFile; };
        s.openUrl = [this](const QUrl &url) { opened << url; };
        return s;
    }

    // Showing the window starts the refresh of the pack states, and offers and icons depend on its
    // result, so the helper waits until there are some. With false the view stays as it is before
    // any refresh.
    void makeView(bool show = true)
    {
        view = std::make_unique<SettingsView>(services());
        if (show) {
            view->show();
            ASSERT_TRUE(testsupport::waitFor([&] { return !view->packManager().languageStatuses().isEmpty(); }));
            testsupport::processEvents();
        }
    }

    // A language whose state is `status` on this machine, or empty.
    QString languageWith(LanguagePackManager::LanguageStatus status) const
    {
        // Gives the first match in the manager's order. The result depends on the packs of the
        // machine, so callers have to handle the empty text.
        for (const auto &[code, s] : view->packManager().languageStatuses())
            if (s == status)
                return code;
        return QString();
    }

    // Members are destroyed in reverse order, so the view would go before the fonts and shortcuts
    // it borrows, and the folder last.
    QTemporaryDir m_root;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    std::unique_ptr<FontManager> fonts;
    std::unique_ptr<SettingsView> view;
    int rebuilds = 0;
    int applies = 0;
    int checks = 0;
    bool canCheck = false;
    // Carries no data of its own; setObjectName() with a new name is what sends the notice.
    QObject updateFlag;
    bool loginItemOn = false;
    bool loginItemFails = false;
    QList<bool> loginItemCalls;
    QStringList installs;
    Async<Done> installOutcome = Async<Done>::resolved(Done{});
    QString chosenFile;
    QList<QUrl> opened;
};

} // namespace

// A cloud engine needs its own key: DeepL with just the Google and Azure flags set still falls
// back. A name outside the known engines is not a cloud engine and is left as it is.
TEST_F(SettingsViewTest, ShownWindowFallsBackFromACloudEngineWithoutKey)
{
    const struct {
        const char *engine;
        bool deepL, google, azure;
        const char *after;
        int rebuilds;
    } cases[] = {
        {"Google Cloud", false, false, false, "Apple Translation", 1},
        {"DeepL", false, true, true, "Apple Translation", 1},
        {"Microsoft Azure", true, true, false, "Apple Translation", 1},
        {"Google Cloud", false, true, false, "Google Cloud", 0},
        {"Apple Translation", false, false, false, "Apple Translation", 0},
        {"Something Else", false, false, false, "Something Else", 0},
    };
    for (const auto &c : cases) {
        // The previous view is gone at this point, so nothing reacts to the setup and the count
        // comes from the showing alone.
        settings().setTranslationProviderName(QString::fromLatin1(c.engine));
        settings().setHasDeepLKey(c.deepL);
        settings().setHasGoogleKey(c.google);
        settings().setHasAzureKey(c.azure);
        rebuilds = 0;
        makeView();
        // Falling back changes the engine name too, and that change must not add a second rebuild
        // through the picker's observer.
        EXPECT_EQ(settings().translationProviderName(), QString::fromLatin1(c.after)) << c.engine;
        EXPECT_EQ(rebuilds, c.rebuilds) << c.engine << ": one rebuild per appearance at most";
        view.reset();
    }
}

TEST_F(SettingsViewTest, KeyActionsAgainstTheSecretService)
{
    // The steps below delete and write items under the program's own account names, which would
    // destroy a user's keys outside the private session.
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session's Secret Service";
    // An item that does not exist is as good as a deleted one here, so the results are dropped.
    for (const char *account : {deepLKeychainAccount, googleKeychainAccount, azureKeychainAccount})
        (void)deleteKeychainItem(QString::fromLatin1(account));
    makeView();
    EngineSection *engine = view->engineSection();
    view->tabs()->setCurrentIndex(1);
    settings().setTranslationProviderName(QStringLiteral("DeepL")); // chosen without a key: allowed
    EXPECT_EQ(rebuilds, 1) << "the picker's observer rebuilds";
    ASSERT_TRUE(engine->keyRow());
    EXPECT_FALSE(engine->keyRow()->hasKey());
    // Drops the rebuild caused by choosing the engine, so the next count belongs to saving the
    // key.
    rebuilds = 0;

    // DeepL: saved as typed (spaces kept), flag set, one rebuild.
    engine->saveDeepLKey(QStringLiteral("  deepl key  "));
    EXPECT_EQ(loadKeychainItem(QString::fromLatin1(deepLKeychainAccount)), QStringLiteral("  deepl key  "));
    EXPECT_TRUE(settings().hasDeepLKey());
    EXPECT_EQ(rebuilds, 1);
    // The row is fetched again after each action instead of kept in a variable, since it exists
    // only while a cloud engine is chosen.
    ASSERT_TRUE(engine->keyRow());
    EXPECT_TRUE(engine->keyRow()->hasKey()) << "the row shows its saved face";

    // Clearing: item gone, flag off, engine back on the device, rebuilt by the action and by the picker's observer.
    rebuilds = 0;
    engine->deleteDeepLKey();
    testsupport::processEvents();
    EXPECT_FALSE(loadKeychainItem(QString::fromLatin1(deepLKeychainAccount)).has_value());
    EXPECT_FALSE(settings().hasDeepLKey());
    EXPECT_EQ(settings().translationProviderName(), QStringLiteral("Apple Translation"));
    EXPECT_EQ(rebuilds, 2);
    EXPECT_FALSE(engine->keyRow()) << "no key row for the on-device engine";

    // Google the same way.
    engine->saveGoogleKey(QStringLiteral("g"));
    EXPECT_EQ(loadKeychainItem(QString::fromLatin1(googleKeychainAccount)), QStringLiteral("g"));
    EXPECT_TRUE(settings().hasGoogleKey());
    // The on-device engine is chosen at this point, so this also shows that a key can be saved and
    // deleted while its engine is not the selected one.
    engine->deleteGoogleKey();
    EXPECT_FALSE(settings().hasGoogleKey());

    // Azure: the region from the field, trimmed of spaces and tabs, then the field emptied.
    settings().setTranslationProviderName(QStringLiteral("Microsoft Azure"));
    testsupport::processEvents();
    ASSERT_TRUE(engine->keyRow() && engine->keyRow()->regionField());
    view->state().setAzureRegionInput(QStringLiteral(" \tkoreacentral\t "));
    rebuilds = 0;
    engine->saveAzureKey(QStringLiteral("azure-key"));
    EXPECT_EQ(loadKeychainItem(QString::fromLatin1(azureKeychainAccount)), QStringLiteral("azure-key"));
    EXPECT_TRUE(settings().hasAzureKey());
    EXPECT_EQ(settings().azureRegion(), QStringLiteral("koreacentral"));
    EXPECT_EQ(view->state().azureRegionInput(), QString());
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(EngineSection::azureSavedLabel(*settings().azureRegion()), QStringLiteral("Saved (koreacentral)"));

    // Saving again with an empty field removes the stored region.
    engine->saveAzureKey(QStringLiteral("azure-key-2"));
    EXPECT_FALSE(settings().azureRegion().has_value());

    // Sets up a stored region and an unfinished one in the field, so that deleting the key has to
    // clear both.
    settings().setAzureRegion(QStringLiteral("westus"));
    view->state().setAzureRegionInput(QStringLiteral("typed"));
    engine->deleteAzureKey();
    EXPECT_FALSE(loadKeychainItem(QString::fromLatin1(azureKeychainAccount)).has_value());
    EXPECT_FALSE(settings().hasAzureKey());
    EXPECT_FALSE(settings().azureRegion().has_value());
    EXPECT_EQ(view->state().azureRegionInput(), QString());
    EXPECT_EQ(settings().translationProviderName(), QStringLiteral("Apple Translation"));
}

TEST_F(SettingsViewTest, EngineCaptionsAndPicker)
{
    EXPECT_EQ(EngineSection::engineCaption(QStringLiteral("DeepL"), 5), QStringLiteral("Cloud · API key required"));
    EXPECT_EQ(EngineSection::engineCaption(QStringLiteral("Microsoft Azure"), 5),
              QStringLiteral("Cloud · API key + region required"));
    EXPECT_EQ(EngineSection::engineCaption(QString(), 5),
              QStringLiteral("On-device · No internet required · 5 languages · Free"));
    settings().setTranslationProviderName(QStringLiteral("Unknown Engine"));
    makeView(false);
    EXPECT_EQ(view->engineSection()->enginePicker()->currentIndex(), -1) << "no row is chosen";
    EXPECT_FALSE(view->engineSection()->keyRow());
    testsupport::setAppLanguage(QStringLiteral("ko"));
    EXPECT_EQ(EngineSection::engineCaption(QStringLiteral("Google Cloud"), 5), QStringLiteral("클라우드 · API 키 필요"));
    testsupport::clearAppLanguage();

    // The key row's guide opens the product site's engine page.
    settings().setTranslationProviderName(QStringLiteral("DeepL"));
    ASSERT_TRUE(view->engineSection()->keyRow());
    QPushButton *guide = nullptr;
    for (QPushButton *button : view->engineSection()->keyRow()->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Engine setup guide"))
            guide = button;
    ASSERT_TRUE(guide);
    guide->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened[0].path(), QStringLiteral("/engines"));
    EXPECT_EQ(opened[0].query(), QStringLiteral("utm_source=app&utm_medium=settings&utm_campaign=quillora"));
}

TEST_F(SettingsViewTest, APIKeyRowHandsTheKeyOverAsTypedAndForgetsIt)
{
    QStringList saved;
    int deletes = 0;
    QString region = QStringLiteral("r");
    // A row on its own, with callbacks that write to local variables. The region is a pair of
    // functions, so its text lives with the owner and the row edits it there.
    APIKeySection row(false, std::nullopt, [&](const QString &key) { saved << key; }, [&] { ++deletes; },
                      APIKeySection::Region{[&] { return region; }, [&](const QString &text) { region = text; }},
                      [] {});
    QLineEdit *key = row.keyField();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(row.submitButton()->isEnabled()) << "empty key";
    QTest::keyClicks(key, QStringLiteral(" "));
    EXPECT_TRUE(row.submitButton()->isEnabled()) << "a key of spaces is a key";
    // Adds to the blank typed before, so the field now holds " secret " with a blank at both ends,
    // exactly what the callback must receive later.
    QTest::keyClicks(key, QStringLiteral("secret "));
    QTest::keyClick(key, Qt::Key_Return);
    EXPECT_TRUE(saved.isEmpty()) << "Return submits nothing";
    EXPECT_EQ(row.regionField()->text(), QStringLiteral("r"));
    QTest::keyClicks(row.regionField(), QStringLiteral("x"));
    EXPECT_EQ(region, QStringLiteral("rx")) << "the region edits the owner's text";
    // Looks through all child widgets while the key is still in the field; after the submit the
    // field is empty and the search would prove nothing.
    for (QWidget *w : row.findChildren<QWidget *>()) {
        EXPECT_FALSE(w->toolTip().contains(QStringLiteral("secret")));
        EXPECT_FALSE(w->accessibleName().contains(QStringLiteral("secret")));
    }
    row.submitButton()->click();
    EXPECT_EQ(saved, QStringList{QStringLiteral(" secret ")});
    EXPECT_TRUE(key->text().isEmpty()) << "forgotten once handed over";
    EXPECT_FALSE(row.submitButton()->isEnabled());

    // Switches the row to its saved face, where the clear button takes the place of the key field.
    row.setHasKey(true, QStringLiteral("Saved (r)"));
    ASSERT_TRUE(row.clearButton());
    // The callback here just counts and nobody calls setHasKey(false), so the row keeps its saved
    // face and the button can be pressed again.
    row.clearButton()->click();
    row.clearButton()->click();
    EXPECT_EQ(deletes, 2) << "once per press, no question";
}

TEST_F(SettingsViewTest, PackOffers)
{
    makeView();
    GeneralTab *tab = view->generalTab();
    // The states come from the packs really installed. One installed language is required, for the
    // offers and the icon check below; cases for states that do not occur are skipped.
    const QString installed = languageWith(LanguagePackManager::LanguageStatus::Installed);
    const QString available = languageWith(LanguagePackManager::LanguageStatus::Available);
    const QString unsupported = languageWith(LanguagePackManager::LanguageStatus::Unsupported);
    ASSERT_FALSE(installed.isEmpty());
    const struct {
        bool source;
        QString code;
        bool offers;
        const char *why;
    } cases[] = {
        {true, QStringLiteral("auto"), false, "Auto Detect needs no pack"},
        {true, installed, false, "installed"},
        {false, installed, false, "installed"},
        {true, unsupported, false, "no pack exists"},
        {true, available, true, "a pack can be installed"},
        {false, available, true, "the same for the target"},
    };
    for (const auto &c : cases) {
        if (c.code.isEmpty())
            continue; // this machine has no language in that state
        // Clears the last case's offer, so what is read below was caused by this change of
        // language.
        view->state().setShowDownloadAlert(false);
        view->state().setPendingDownloadCode(std::nullopt);
        if (c.source)
            settings().setSourceLanguageCode(c.code);
        else
            settings().setTargetLanguageCode(c.code);
        // Read before any events run: the change itself makes the offer, and the alert follows
        // when events are processed.
        EXPECT_EQ(view->state().showDownloadAlert(), c.offers) << c.why;
        EXPECT_EQ(view->state().pendingDownloadCode(), c.offers ? std::optional(c.code) : std::nullopt) << c.why;
        testsupport::processEvents();
        // An alert left open would still be there when the next case makes its own offer.
        if (view->presentedAlert())
            view->presentedAlert()->close();
    }
    EXPECT_FALSE(tab->languagePackStatusIcon(installed).isNull());

    // The swap reads both first and offers for the new values.
    settings().setSourceLanguageCode(QStringLiteral("ja"));
    settings().setTargetLanguageCode(QStringLiteral("ko"));
    // With ja and ko stored, writing ko as the source before reading it would leave ko on both
    // sides; the result has to be ko and ja.
    tab->swapLanguages();
    EXPECT_EQ(settings().sourceLanguageCode(), QStringLiteral("ko"));
    EXPECT_EQ(settings().targetLanguageCode(), QStringLiteral("ja"));
    // Auto Detect can be a source but not a target, so there is nothing to swap.
    settings().setSourceLanguageCode(QStringLiteral("auto"));
    EXPECT_FALSE(tab->swapButton()->isEnabled());
}

// Until the states are known, a language counts neither as installed nor as missing: it gets no
// icon, and even a direct call makes no offer.
TEST_F(SettingsViewTest, BeforeTheRefreshNothingIsOffered)
{
    makeView(false);
    EXPECT_TRUE(view->generalTab()->languagePackStatusIcon(QStringLiteral("en")).isNull());
    view->generalTab()->offerPackDownloadOnTargetChange(QStringLiteral("fr"));
    EXPECT_FALSE(view->state().showDownloadAlert());
}

TEST_F(SettingsViewTest, LanguagePackInstallShowsTheOverlayUntilTheStatesAreRefreshed)
{
    // The test holds the other end of the install, which therefore runs until reject() is called
    // further down.
    Promise<Done> install;
    installOutcome = install.future();
    // Set before the view exists, so the change cannot raise an offer of its own.
    settings().setTargetLanguageCode(QStringLiteral("fr"));
    makeView();
    view->state().setPendingDownloadCode(QStringLiteral("xx"));
    EXPECT_EQ(view->languagePackAlertMessage(), QString()) << "a code outside the table has no message";
    view->state().setPendingDownloadCode(QStringLiteral("ja"));
    // The message begins with the language's own name, so "ja" gives Japanese script even in an
    // English window.
    EXPECT_TRUE(view->languagePackAlertMessage().startsWith(QStringLiteral("日本語")));

    view->state().setPendingDownloadCode(std::nullopt);
    view->startSettingsPackDownload();
    EXPECT_EQ(installs, QStringList{QStringLiteral("fr")}) << "without a code: the target language";
    EXPECT_TRUE(view->state().isDownloading());
    EXPECT_TRUE(view->overlay()->isVisible());
    EXPECT_EQ(view->overlay()->elapsedRowText(), QStringLiteral("Downloading... 0:00"));
    install.reject(PlatformError(QStringLiteral("packagekit"), QStringLiteral("refused")));
    // The overlay ends after the install has failed and the states have been read again, which
    // happens later through events, so the test waits for it.
    ASSERT_TRUE(testsupport::waitFor([&] { return !view->state().isDownloading(); }));
    EXPECT_FALSE(view->overlay()->isVisible()) << "a failure ends it like a success";
    EXPECT_FALSE(view->state().showFontError()) << "and shows nothing";
}

TEST_F(SettingsViewTest, DragTriggerModes)
{
    // The orchestrator's part: the shortcut and the double Ctrl+C filter follow the stored mode.
    QObject context;
    // The fixture replaces applyDragTranslateMode by a counter, so this object does the real work
    // on the shortcut. Its callback is empty because no shortcut is triggered here.
    DragTranslateShortcut dragShortcut(*shortcuts, &context, [] {});
    makeView(false);
    DragTriggerRow *row = view->generalTab()->dragRow();
    // Shown by hand to skip the wait for the pack states, which this test does not need. The
    // cover's isVisible() is true only inside a visible window.
    view->show();
    const GlobalKeyEvent ctrlC{Qt::Key_C, 54, Qt::ControlModifier, false};
    const auto applyMode = [&] { dragShortcut.apply(settings().dragTranslateMode()); };
    // The settings object outlives the test while the lambda refers to locals, so the connection
    // is tied to context and ends with it.
    QObject::connect(&settings(), &AppSettings::dragTranslateModeChanged, &context, applyMode);

    // Just "custom" leaves the recorder usable. An unknown mode dims it like "doubleCopy" does.
    const struct {
        const char *stored;
        bool dimmed;
        bool chipSelected;
    } cases[] = {{"custom", false, false}, {"doubleCopy", true, true}, {"somethingElse", true, false}};
    for (const auto &c : cases) {
        settings().setDragTranslateMode(QString::fromLatin1(c.stored));
        EXPECT_EQ(row->isRecorderDimmed(), c.dimmed) << c.stored;
        EXPECT_EQ(row->cover()->isVisible(), c.dimmed) << c.stored;
        EXPECT_EQ(row->recorder()->isEnabled(), !c.dimmed) << c.stored << ": a dimmed recorder takes no input";
    }

    // Setting the modes in the table may have counted too, so counting starts over with the
    // clicks.
    applies = 0;
    row->chip()->click();
    EXPECT_EQ(settings().dragTranslateMode(), QStringLiteral("doubleCopy"));
    EXPECT_EQ(applies, 1);
    EXPECT_FALSE(shortcuts->isEnabled(dragTranslateShortcutName().name())) << "the drag shortcut is off at once";
    EXPECT_TRUE(isDoubleCopyPress(settings().dragTranslateMode(), ctrlC)) << "and Ctrl+C counts at once";
    // The mode is already "doubleCopy", so no change signal comes; the count still rises because
    // the click itself applies the mode.
    row->chip()->click();
    EXPECT_EQ(applies, 2) << "the selected chip applies again";

    // The cover lies over the dimmed recorder and takes the click, which is how a user gets back
    // to "custom".
    QTest::mouseClick(row->cover(), Qt::LeftButton);
    EXPECT_EQ(settings().dragTranslateMode(), QStringLiteral("custom"));
    EXPECT_EQ(applies, 3);
    EXPECT_TRUE(shortcuts->isEnabled(dragTranslateShortcutName().name()));
    EXPECT_FALSE(isDoubleCopyPress(settings().dragTranslateMode(), ctrlC));
    EXPECT_FALSE(row->isRecorderDimmed());
}

TEST_F(SettingsViewTest, AppRow)
{
    makeView();
    GeneralTab *tab = view->generalTab();
    tab->appLanguagePicker()->setCurrentIndex(1);
    // Qt sends activated only for a choice by the user, so the test sends it by hand after moving
    // the index.
    Q_EMIT tab->appLanguagePicker()->activated(1);
    EXPECT_EQ(Preferences::text(QStringLiteral("com.quillora.appLanguage")), QStringLiteral("ko"));
    // The current index is not moved this time, yet "en" is stored, so the handler goes by the
    // index in the signal.
    Q_EMIT tab->appLanguagePicker()->activated(0);
    EXPECT_EQ(Preferences::text(QStringLiteral("com.quillora.appLanguage")), QStringLiteral("en"));

    EXPECT_FALSE(tab->updateButton()->isEnabled());
    // The new value alone goes unnoticed; the renaming on the next line tells the window to ask
    // again.
    canCheck = true;
    updateFlag.setObjectName(QStringLiteral("changed"));
    EXPECT_TRUE(tab->updateButton()->isEnabled()) << "follows the flag while open";
    tab->updateButton()->click();
    EXPECT_EQ(checks, 1);

    // Launch at login: on succeeds; then a refused change turns the toggle back to the real state.
    tab->launchAtLoginToggle()->click();
    // The service is called after the click has returned, so the test waits for the call instead
    // of expecting it at once.
    ASSERT_TRUE(testsupport::waitFor([&] { return loginItemCalls.size() == 1; }));
    EXPECT_TRUE(loginItemOn);
    loginItemFails = true;
    tab->launchAtLoginToggle()->click();
    // A lower bound, so that a further call made while the toggle is put back does not fail the
    // test.
    ASSERT_TRUE(testsupport::waitFor([&] { return loginItemCalls.size() >= 2; }));
    testsupport::processEvents(10);
    EXPECT_TRUE(tab->launchAtLoginToggle()->isChecked()) << "still registered: the toggle shows it";
    EXPECT_TRUE(view->state().launchAtLogin());
}

// The toggle takes its first value from the service, and building it must not send that value back
// as a request. A second view is made because the value is read at creation.
TEST_F(SettingsViewTest, LoginItemAwaitingApprovalStartsOff)
{
    loginItemOn = false;
    makeView(false);
    EXPECT_FALSE(view->generalTab()->launchAtLoginToggle()->isChecked());
    view.reset();
    loginItemOn = true;
    makeView(false);
    EXPECT_TRUE(view->generalTab()->launchAtLoginToggle()->isChecked());
    EXPECT_TRUE(loginItemCalls.isEmpty()) << "making the view changes nothing";
}

// Tests the function that lists the menu's rows, without a window: the system font, shipped fonts,
// the catalogue, then imported fonts, with separators between the groups.
TEST(PopupFontMenuContent, GroupsAndSeparators)
{
    const InstalledFont shipped{QStringLiteral("nanumgothic"), QStringLiteral("NanumGothic"), {}, FontSource::Bundled, {}};
    const InstalledFont downloaded{QStringLiteral("noto"), QStringLiteral("Noto"), {}, FontSource::Downloaded, {}};
    const InstalledFont imported{QStringLiteral("mine"), QStringLiteral("Mine"), {}, FontSource::Imported, {}};
    const CatalogFont noto{QStringLiteral("noto"), QStringLiteral("Noto"), {}, 2345678, {}, {}, {}};
    const CatalogFont serif{QStringLiteral("serif"), QStringLiteral("Serif"), {}, 1048576, {}, {}, {}};
    // Reduces the rows to their tags, with "--" for a separator, so a whole menu can be compared
    // as one list.
    const auto tags = [](const QList<PopupFontMenuRow> &rows) {
        QStringList out;
        for (const PopupFontMenuRow &row : rows)
            out << (row.separator ? QStringLiteral("--") : row.tag);
        return out;
    };
    const struct {
        QList<InstalledFont> installed;
        QList<CatalogFont> catalog;
        QStringList rows;
        const char *why;
    } cases[] = {
        {{}, {}, {"system", "--"}, "the separator stays without shipped fonts"},
        {{shipped}, {}, {"system", "--", "nanumgothic"}, "no catalogue: no second separator"},
        {{shipped, downloaded, imported}, {noto, serif},
         {"system", "--", "nanumgothic", "--", "noto", "serif", "--", "mine"},
         "a downloaded font only as its catalogue row"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tags(popupFontMenuContent(c.installed, c.catalog)), c.rows) << c.why;

    // No shipped font is given, so two separators meet: row 0 is the system font, rows 1 and 2 are
    // separators, row 3 is Noto and row 4 is Serif. The downloaded font has a check mark and no
    // size, the other its size and an arrow.
    const QList<PopupFontMenuRow> rows = popupFontMenuContent({downloaded}, {noto, serif});
    EXPECT_EQ(rows[3], (PopupFontMenuRow{false, QStringLiteral("Noto"), QStringLiteral("checkmark.circle.fill"),
                                         QStringLiteral("noto")}));
    EXPECT_EQ(rows[4], (PopupFontMenuRow{false, QStringLiteral("Serif (1.0MB)"), QStringLiteral("arrow.down.circle"),
                                         QStringLiteral("serif")}));
}

TEST_F(SettingsViewTest, CatalogFontChoiceAsksAndCancelRestores)
{
    fonts->setCatalogFonts({CatalogFont{QStringLiteral("noto"), QStringLiteral("Noto Sans"), {}, 2500000,
                                        QStringLiteral("https://fonts.example.org/Noto.ttf"), {}, {}}});
    makeView();
    view->tabs()->setCurrentIndex(1);
    PopupSection *popup = view->popupSection();
    const QString menuTextBefore = popup->fontMenu()->currentText();

    // A menu rebuild (a font added elsewhere) never writes the setting.
    Preferences::remove(QStringLiteral("com.quillora.popupFontName"));
    QFile::copy(kDejaVuSans, m_root.path() + QStringLiteral("/Sans-Regular.ttf"));
    const auto imported = testsupport::awaitResult(fonts->importFont(m_root.path() + QStringLiteral("/Sans-Regular.ttf")));
    ASSERT_TRUE(imported && imported->ok());
    EXPECT_FALSE(Preferences::contains(QStringLiteral("com.quillora.popupFontName")));
    EXPECT_EQ(popup->fontMenu()->currentText(), menuTextBefore);

    for (int attempt = 0; attempt < 2; ++attempt) {
        settings().setPopupFontName(QStringLiteral("sans"));
        EXPECT_FALSE(view->state().showFontDownloadConfirm()) << "an installed font asks nothing";
        EXPECT_TRUE(popup->removeButton()->isVisibleTo(popup)) << "imported fonts can be removed";
        const int index = popup->fontMenu()->findData(QStringLiteral("noto"));
        popup->fontMenu()->setCurrentIndex(index);
        Q_EMIT popup->fontMenu()->activated(index);
        ASSERT_TRUE(view->state().showFontDownloadConfirm());
        EXPECT_EQ(view->downloadFontAlertMessage(), QStringLiteral("Download Noto Sans (2.5MB)?"));
        EXPECT_FALSE(popup->removeButton()->isVisibleTo(popup)) << "not installed yet";
        testsupport::processEvents();
        ASSERT_TRUE(view->presentedAlert());
        QTest::keyClick(view->presentedAlert(), Qt::Key_Escape); // the cancel button
        testsupport::processEvents();
        EXPECT_FALSE(view->state().showFontDownloadConfirm());
        EXPECT_EQ(settings().popupFontName(), QStringLiteral("sans")) << "attempt " << attempt;
    }

    // On the other tab the font section is not shown and asks nothing.
    view->tabs()->setCurrentIndex(0);
    settings().setPopupFontName(QStringLiteral("noto"));
    EXPECT_FALSE(view->state().showFontDownloadConfirm());
    settings().setPopupFontName(QStringLiteral("sans"));
    view->tabs()->setCurrentIndex(1);

    // While a download runs, a change from elsewhere asks nothing.
    view->state().setDownloadingFont(true);
    EXPECT_FALSE(popup->fontMenu()->isEnabled());
    settings().setPopupFontName(QStringLiteral("noto"));
    EXPECT_FALSE(view->state().showFontDownloadConfirm());
}

// An alert completes once, whichever way it closes, and a window that goes away under it takes it along.
TEST_F(SettingsViewTest, FontAlertCompletesOnceAndGoesWithItsWindow)
{
    fonts->setCatalogFonts({CatalogFont{QStringLiteral("noto"), QStringLiteral("Noto Sans"), {}, 2500000,
                                        QStringLiteral("https://fonts.example.org/Noto.ttf"), {}, {}}});
    // Going through "system" makes "noto" a real change that raises the question, and makes
    // "system" the font to return to. The QPointer becomes null when the box is deleted.
    const auto ask = [&] {
        settings().setPopupFontName(QStringLiteral("system"));
        settings().setPopupFontName(QStringLiteral("noto"));
        testsupport::processEvents();
        return QPointer<QMessageBox>(view->presentedAlert());
    };
    makeView();
    view->tabs()->setCurrentIndex(1);

    QPointer<QMessageBox> box = ask();
    ASSERT_TRUE(box);
    QSignalSpy finished(box.data(), &QDialog::finished);
    // Created after the question is up, so it counts just the change from "noto" back to "system"
    // and would show a cancel action that runs twice.
    QSignalSpy restores(&settings(), &AppSettings::popupFontNameChanged);
    QTest::keyClick(box, Qt::Key_Escape);
    testsupport::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(restores.count(), 1) << "the cancel action runs once";
    EXPECT_FALSE(box) << "deleted once closed";
    EXPECT_EQ(settings().popupFontName(), QStringLiteral("system"));

    // The window closed, then gone, with the alert open.
    box = ask();
    ASSERT_TRUE(box);
    // Closing and destroying are separate steps with events between them, so the alert is open
    // through both and must be gone at the end.
    view->close();
    testsupport::processEvents();
    view.reset();
    testsupport::processEvents();
    EXPECT_FALSE(box);
}

TEST_F(SettingsViewTest, ImportAndRemoval)
{
    makeView();
    view->tabs()->setCurrentIndex(1);
    PopupSection *popup = view->popupSection();
    // "Add Font..." as the user presses it: the import runs beside the window, the button waits for it.
    const auto add = [&] {
        popup->addFontFromFile();
        EXPECT_FALSE(popup->addButton()->isEnabled()) << "one import at a time";
        EXPECT_TRUE(testsupport::waitFor([&] { return popup->addButton()->isEnabled(); }));
        testsupport::processEvents();
    };

    // Failures: the fixed title, and under it why.
    const struct {
        const char *why;
        const char *fileName;
        QByteArray bytes;
        qint64 size; // grown with a hole to this size when not 0
        const char *detail;
    } failures[] = {
        {"a missing file", "Nonexistent.ttf", {}, -1,
         "The file “Nonexistent.ttf” couldn’t be opened: No such file or directory"},
        {"not a font", "Notes.ttf", "plain text", 0,
         "“Notes.ttf” is not a font file (TrueType or OpenType: .ttf, .otf or .ttc)."},
        {"far too large", "Huge.ttf", {}, 1536LL * 1024 * 1024,
         "“Huge.ttf” is too large for a font file (1536.0 MB; at most 50.0 MB)."},
    };
    for (const auto &c : failures) {
        chosenFile = m_root.path() + QLatin1Char('/') + QString::fromUtf8(c.fileName);
        if (c.size >= 0) {
            QFile file(chosenFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
            if (c.size > 0) {
                ASSERT_TRUE(file.resize(c.size));
            }
        }
        add();
        EXPECT_TRUE(view->state().showFontError()) << c.why;
        EXPECT_EQ(view->state().fontErrorMessage(), QStringLiteral("Failed to import font.")) << c.why;
        ASSERT_TRUE(view->presentedAlert()) << c.why;
        EXPECT_EQ(view->presentedAlert()->text(), QStringLiteral("Failed to import font.")) << c.why;
        EXPECT_EQ(view->presentedAlert()->informativeText(), QString::fromUtf8(c.detail)) << c.why;
        QTest::keyClick(view->presentedAlert(), Qt::Key_Return);
        testsupport::processEvents();
        EXPECT_FALSE(view->state().showFontError()) << c.why;
        EXPECT_TRUE(view->state().fontErrorDetail().isEmpty()) << c.why << ": the detail goes with its alert";
        EXPECT_FALSE(QFileInfo::exists(fonts->fontsFolder())) << c.why << ": nothing is left behind";
        EXPECT_EQ(settings().popupFontName(), QStringLiteral("system")) << c.why;
    }

    chosenFile = m_root.path() + QStringLiteral("/Quillr Sans.ttf");
    ASSERT_TRUE(QFile::copy(kDejaVuSans, chosenFile));
    add();
    EXPECT_EQ(settings().popupFontName(), QStringLiteral("quillr-sans")) << "the imported font is chosen";
    settings().setPopupFontName(QStringLiteral("system"));
    add();
    EXPECT_EQ(settings().popupFontName(), QStringLiteral("system")) << "the same font again changes nothing";
    EXPECT_FALSE(view->state().showFontError());

    settings().setPopupFontName(QStringLiteral("quillr-sans"));
    view->state().setFontToRemove(QStringLiteral("other-id"));
    EXPECT_EQ(view->removeFontAlertMessage(), QString());
    view->confirmFontRemoval();
    EXPECT_EQ(settings().popupFontName(), QStringLiteral("quillr-sans")) << "another id leaves the choice";
    popup->removeButton()->click();
    EXPECT_TRUE(view->state().showRemoveFontAlert());
    EXPECT_EQ(view->removeFontAlertMessage(), QStringLiteral("Are you sure you want to remove 'Quillr Sans'?"));
    view->confirmFontRemoval();
    EXPECT_EQ(settings().popupFontName(), QStringLiteral("system"));
    EXPECT_TRUE(fonts->installedFonts().isEmpty());
}

// Return on the "Remove Font" alert is Cancel, also with the keyboard focus moved to "Delete": deleting takes a
// click (or Space) on "Delete" itself.
TEST_F(SettingsViewTest, ReturnOnTheRemoveFontAlertKeepsTheFont)
{
    const QString file = fonts->fontsFolder() + QStringLiteral("/Mine.ttf");
    QDir().mkpath(fonts->fontsFolder());
    ASSERT_TRUE(QFile::copy(kDejaVuSans, file));
    fonts->loadDownloadedFonts();
    settings().setPopupFontName(QStringLiteral("mine"));
    makeView();
    view->tabs()->setCurrentIndex(1);
    PopupSection *popup = view->popupSection();

    const auto raise = [&] {
        popup->removeButton()->click();
        testsupport::processEvents();
        return QPointer<QMessageBox>(view->presentedAlert());
    };
    const auto deleteButton = [](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QMessageBox::DestructiveRole)
                return qobject_cast<QPushButton *>(b);
        return static_cast<QPushButton *>(nullptr);
    };
    for (const bool focusOnDelete : {false, true}) {
        QPointer<QMessageBox> box = raise();
        ASSERT_TRUE(box);
        box->activateWindow();
        QPushButton *remove = deleteButton(box);
        ASSERT_TRUE(remove);
        EXPECT_EQ(box->defaultButton(), box->escapeButton()) << "Cancel is the default";
        if (focusOnDelete)
            remove->setFocus();
        QTest::keyClick(focusOnDelete ? static_cast<QWidget *>(remove) : box.data(), Qt::Key_Return);
        testsupport::processEvents();
        EXPECT_FALSE(box) << "Return closed the alert";
        EXPECT_FALSE(view->state().showRemoveFontAlert());
        EXPECT_TRUE(QFileInfo::exists(file)) << "focus on Delete: " << focusOnDelete;
        ASSERT_EQ(fonts->installedFonts().size(), 1);
        EXPECT_EQ(settings().popupFontName(), QStringLiteral("mine"));
    }

    // The button itself still deletes.
    QPointer<QMessageBox> box = raise();
    ASSERT_TRUE(box);
    deleteButton(box)->click();
    testsupport::processEvents();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(fonts->installedFonts().isEmpty());
    EXPECT_EQ(settings().popupFontName(), QStringLiteral("system"));
}

TEST_F(SettingsViewTest, FontSizeRow)
{
    EXPECT_EQ(PopupSection::fontSizeText(13), QStringLiteral("13pt"));
    EXPECT_EQ(PopupSection::fontSizeText(14.9), QStringLiteral("14pt")) << "truncated, no blank";
    // The value is limited before it becomes an integer, since converting a double outside the
    // integer range is undefined in C++. The limit lies just below the largest 64-bit number,
    // 9223372036854775807.
    EXPECT_EQ(PopupSection::fontSizeText(1e300), QStringLiteral("9200000000000000000pt"));
    makeView(false);
    QSpinBox *stepper = view->popupSection()->sizeStepper();
    EXPECT_EQ(stepper->value(), 13) << "nothing stored";
    EXPECT_EQ(stepper->minimum(), 11);
    EXPECT_EQ(stepper->maximum(), 20);
    // The spin box limits 25 to its maximum first, so 20 is what reaches the setting.
    stepper->setValue(25);
    EXPECT_EQ(settings().popupFontSize(), 20.0);
}

TEST_F(SettingsViewTest, CatalogueDownloadFromTheWindow)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    QFile font(kDejaVuSans);
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    const CatalogFont good{QStringLiteral("quillr"), QStringLiteral("Quillr"), {}, 757076,
                           server.origin() + QStringLiteral("/Quillr.ttf"), {}, {}};
    // The same entry under another id and address. The server knows just the first path, so this
    // one ends in a 404.
    CatalogFont missing = good;
    missing.id = QStringLiteral("missing");
    missing.url = server.origin() + QStringLiteral("/Missing.ttf");
    fonts->setCatalogFonts({good, missing});
    // The font is read once, when the handler is made, and the bytes are kept in it, so repeated
    // requests get the full file.
    server.setHandler([bytes = font.readAll()](const LocalHttpServer::Request &request) {
        if (request.path() == QLatin1String("/Quillr.ttf"))
            return LocalHttpServer::Response{200, bytes, {{"Content-Type", "font/ttf"}}};
        return LocalHttpServer::Response{404, "no", {{"Content-Type", "text/plain"}}};
    });
    makeView();
    view->tabs()->setCurrentIndex(1);

    // Success: the picked id now names the installed font.
    settings().setPopupFontName(good.id);
    ASSERT_TRUE(view->state().showFontDownloadConfirm());
    // The question is taken back and the download started directly, so the path after the alert's
    // button is tested without the alert.
    view->state().setShowFontDownloadConfirm(false);
    view->confirmCatalogFontDownload(good);
    EXPECT_TRUE(view->state().isDownloadingFont());
    ASSERT_TRUE(testsupport::waitFor([&] { return !view->state().isDownloadingFont(); }));
    EXPECT_EQ(settings().popupFontName(), good.id);
    EXPECT_FALSE(view->state().pendingCatalogFont().has_value());
    EXPECT_FALSE(view->state().showFontError());
    ASSERT_EQ(fonts->installedFonts().size(), 1);
    EXPECT_EQ(fonts->installedFonts()[0].source, FontSource::Downloaded);

    // Failure: back to the font chosen before, and the alert with the fixed text.
    settings().setPopupFontName(missing.id);
    // The downloaded font is the chosen one by now, so it is what a failed download has to return
    // to.
    ASSERT_EQ(view->state().previousFontName(), good.id);
    view->confirmCatalogFontDownload(missing);
    ASSERT_TRUE(testsupport::waitFor([&] { return !view->state().isDownloadingFont(); }));
    EXPECT_EQ(settings().popupFontName(), good.id);
    EXPECT_TRUE(view->state().showFontError());
    EXPECT_EQ(view->state().fontErrorMessage(), QStringLiteral("Failed to download font."));
    // The error alert is opened through queued events, so they must run before it can be found.
    testsupport::processEvents();
    ASSERT_TRUE(view->presentedAlert());
    EXPECT_EQ(view->presentedAlert()->text(), QStringLiteral("Failed to download font."));
    // The alert shows the fixed sentence alone; the reason for the failure is not passed on to the
    // user.
    EXPECT_TRUE(view->presentedAlert()->informativeText().isEmpty());
}
