#include "core/settings/AppSettings.h"

#include "core/keychain/KeychainStore.h"
#include "core/settings/SupportedLanguage.h"
#include "platform/preferences/Preferences.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

// The preference file is INI, which keeps text only; each kind of setting has one reading rule for that text:
// - text: the stored text unchanged, also an empty one; absent gives the setting's default.
// - optional text: as text, but an empty text reads as none.
// - boolean: "true" or "1" reads as true, "false" or "0" as false; absent and every other text (also "TRUE",
//   "yes" or " true") give the setting's default. A write stores "true" or "false".
// - number: the text parsed as a decimal number in the C locale ("15.5", "1e1"); absent, unparsable, not finite,
//   zero and negative all give the setting's default; a setting with a range brings any other number into it.
//   A write stores the shortest text that reads back the same.
// - host: as text, but an empty text gives the default too (a request needs a host).
// No rule ever writes: a default stays a default and its key stays absent.

namespace {

QString key(const char *name)
{
    return QStringLiteral("com.quillora.") + QLatin1String(name);
}

QString readText(const char *name, const QString &fallback)
{
    return Preferences::text(key(name)).value_or(fallback);
}

std::optional<QString> readOptionalText(const char *name)
{
    std::optional<QString> stored = Preferences::text(key(name));
    if (stored && stored->isEmpty())
        return std::nullopt;
    return stored;
}

bool readBool(const char *name, bool fallback)
{
    const std::optional<QString> stored = Preferences::text(key(name));
    if (!stored)
        return fallback;
    if (*stored == QLatin1String("true") || *stored == QLatin1String("1"))
        return true;
    if (*stored == QLatin1String("false") || *stored == QLatin1String("0"))
        return false;
    return fallback;
}

double readPositiveNumber(const char *name, double fallback)
{
    const std::optional<QString> stored = Preferences::text(key(name));
    if (!stored)
        return fallback;
    bool ok = false;
    const double value = QLocale::c().toDouble(*stored, &ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return fallback;
    return value;
}

QString readHost(const char *name, const char *publicHost)
{
    const QString stored = Preferences::text(key(name)).value_or(QString());
    return stored.isEmpty() ? QString::fromLatin1(publicHost) : stored;
}

void writeText(const char *name, const QString &value)
{
    Preferences::setText(key(name), value);
}

void writeBool(const char *name, bool value)
{
    Preferences::setText(key(name), value ? QStringLiteral("true") : QStringLiteral("false"));
}

void writeNumber(const char *name, double value)
{
    Preferences::setText(key(name), QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest));
}

constexpr double kDefaultPopupFontSize = 13;

} // namespace

AppSettings &AppSettings::shared()
{
    // Parented to the application so that it goes with it; created on first use, never replaced.
    static AppSettings *const instance = new AppSettings(QCoreApplication::instance());
    return *instance;
}

AppSettings::AppSettings(QObject *parent) : QObject(parent) {}

namespace {

bool knownKeyFlag(std::optional<bool> &flag, const char *account)
{
    if (!flag)
        flag = keychainItemExists(QString::fromLatin1(account));
    return *flag;
}

} // namespace

bool AppSettings::hasDeepLKey() const
{
    return knownKeyFlag(m_hasDeepLKey, deepLKeychainAccount);
}

bool AppSettings::hasGoogleKey() const
{
    return knownKeyFlag(m_hasGoogleKey, googleKeychainAccount);
}

bool AppSettings::hasAzureKey() const
{
    return knownKeyFlag(m_hasAzureKey, azureKeychainAccount);
}

QString AppSettings::targetLanguageCode() const
{
    const std::optional<QString> stored = Preferences::text(key("targetLanguageCode"));
    return stored ? *stored : defaultTargetLanguageCode();
}

void AppSettings::setTargetLanguageCode(const QString &code)
{
    writeText("targetLanguageCode", code);
    Q_EMIT targetLanguageCodeChanged();
}

QString AppSettings::sourceLanguageCode() const
{
    return readText("sourceLanguageCode", QStringLiteral("auto"));
}

void AppSettings::setSourceLanguageCode(const QString &code)
{
    writeText("sourceLanguageCode", code);
    Q_EMIT sourceLanguageCodeChanged();
}

QString AppSettings::translationProviderName() const
{
    return readText("translationProviderName", QStringLiteral("Apple Translation"));
}

void AppSettings::setTranslationProviderName(const QString &name)
{
    writeText("translationProviderName", name);
    Q_EMIT translationProviderNameChanged();
}

QString AppSettings::ocrProviderName() const
{
    return readText("ocrProviderName", QStringLiteral("Apple Vision"));
}

void AppSettings::setOcrProviderName(const QString &name)
{
    writeText("ocrProviderName", name);
    Q_EMIT ocrProviderNameChanged();
}

bool AppSettings::ocrTextPreprocessing() const
{
    return readBool("ocrTextPreprocessing", true);
}

void AppSettings::setOcrTextPreprocessing(bool on)
{
    writeBool("ocrTextPreprocessing", on);
    Q_EMIT ocrTextPreprocessingChanged();
}

bool AppSettings::autoCopyToClipboard() const
{
    return readBool("autoCopyToClipboard", true);
}

void AppSettings::setAutoCopyToClipboard(bool on)
{
    writeBool("autoCopyToClipboard", on);
    Q_EMIT autoCopyToClipboardChanged();
}

bool AppSettings::matchPopupWidthToSelection() const
{
    return readBool("matchPopupWidthToSelection", false);
}

void AppSettings::setMatchPopupWidthToSelection(bool on)
{
    writeBool("matchPopupWidthToSelection", on);
    Q_EMIT matchPopupWidthToSelectionChanged();
}

double AppSettings::popupFontSize() const
{
    const double stored = readPositiveNumber("popupFontSize", kDefaultPopupFontSize);
    return std::clamp(stored, double(kMinimumPopupFontSize), double(kMaximumPopupFontSize));
}

void AppSettings::setPopupFontSize(double size)
{
    writeNumber("popupFontSize", size);
    Q_EMIT popupFontSizeChanged();
}

QString AppSettings::popupFontName() const
{
    return readText("popupFontName", QStringLiteral("system"));
}

void AppSettings::setPopupFontName(const QString &name)
{
    writeText("popupFontName", name);
    Q_EMIT popupFontNameChanged();
}

std::optional<QString> AppSettings::azureRegion() const
{
    return readOptionalText("azureRegion");
}

void AppSettings::setAzureRegion(const std::optional<QString> &region)
{
    if (region)
        writeText("azureRegion", *region);
    else
        Preferences::remove(key("azureRegion"));
    Q_EMIT azureRegionChanged();
}

QString AppSettings::dragTranslateMode() const
{
    return readText("dragTranslateMode", QStringLiteral("custom"));
}

void AppSettings::setDragTranslateMode(const QString &mode)
{
    writeText("dragTranslateMode", mode);
    Q_EMIT dragTranslateModeChanged();
}

bool AppSettings::hasCompletedOnboarding() const
{
    return readBool("hasCompletedOnboarding", false);
}

void AppSettings::setHasCompletedOnboarding(bool done)
{
    writeBool("hasCompletedOnboarding", done);
    Q_EMIT hasCompletedOnboardingChanged();
}

QString AppSettings::appLanguage() const
{
    return readText("appLanguage", QStringLiteral("en"));
}

void AppSettings::setAppLanguage(const QString &code)
{
    writeText("appLanguage", code);
    Q_EMIT appLanguageChanged();
}

QString AppSettings::deepLFreeHost() const
{
    return readHost("deepLFreeHost", "api-free.deepl.com");
}

void AppSettings::setDeepLFreeHost(const QString &host)
{
    writeText("deepLFreeHost", host);
    Q_EMIT deepLFreeHostChanged();
}

QString AppSettings::deepLProHost() const
{
    return readHost("deepLProHost", "api.deepl.com");
}

void AppSettings::setDeepLProHost(const QString &host)
{
    writeText("deepLProHost", host);
    Q_EMIT deepLProHostChanged();
}

QString AppSettings::googleCloudHost() const
{
    return readHost("googleCloudHost", "translation.googleapis.com");
}

void AppSettings::setGoogleCloudHost(const QString &host)
{
    writeText("googleCloudHost", host);
    Q_EMIT googleCloudHostChanged();
}

QString AppSettings::azureHost() const
{
    return readHost("azureHost", "api.cognitive.microsofttranslator.com");
}

void AppSettings::setAzureHost(const QString &host)
{
    writeText("azureHost", host);
    Q_EMIT azureHostChanged();
}

void AppSettings::setHasDeepLKey(bool has)
{
    if (hasDeepLKey() == has) // observers hear of a change only
        return;
    m_hasDeepLKey = has;
    Q_EMIT hasDeepLKeyChanged();
}

void AppSettings::setHasGoogleKey(bool has)
{
    if (hasGoogleKey() == has) // observers hear of a change only
        return;
    m_hasGoogleKey = has;
    Q_EMIT hasGoogleKeyChanged();
}

void AppSettings::setHasAzureKey(bool has)
{
    if (hasAzureKey() == has) // observers hear of a change only
        return;
    m_hasAzureKey = has;
    Q_EMIT hasAzureKeyChanged();
}
