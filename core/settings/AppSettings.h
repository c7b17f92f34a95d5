#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The user's settings. Nothing is kept here: every read asks the preference store (keys "com.quillora.<name>")
// and applies the setting's reading rule, and never writes; every write stores, syncs and notifies the
// setting's observers, also when the value is unchanged. The three key flags are the only stored fields: set at
// creation from whether the Secret Service holds a key for the engine, they notify only when they change.
// Used on the GUI thread only.
class AppSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString targetLanguageCode READ targetLanguageCode WRITE setTargetLanguageCode
                   NOTIFY targetLanguageCodeChanged)
    Q_PROPERTY(QString sourceLanguageCode READ sourceLanguageCode WRITE setSourceLanguageCode
                   NOTIFY sourceLanguageCodeChanged)
    Q_PROPERTY(QString translationProviderName READ translationProviderName WRITE setTranslationProviderName
                   NOTIFY translationProviderNameChanged)
    Q_PROPERTY(QString ocrProviderName READ ocrProviderName WRITE setOcrProviderName NOTIFY ocrProviderNameChanged)
    Q_PROPERTY(bool ocrTextPreprocessing READ ocrTextPreprocessing WRITE setOcrTextPreprocessing
                   NOTIFY ocrTextPreprocessingChanged)
    Q_PROPERTY(bool autoCopyToClipboard READ autoCopyToClipboard WRITE setAutoCopyToClipboard
                   NOTIFY autoCopyToClipboardChanged)
    Q_PROPERTY(bool matchPopupWidthToSelection READ matchPopupWidthToSelection WRITE setMatchPopupWidthToSelection
                   NOTIFY matchPopupWidthToSelectionChanged)
    Q_PROPERTY(double popupFontSize READ popupFontSize WRITE setPopupFontSize NOTIFY popupFontSizeChanged)
    Q_PROPERTY(QString popupFontName READ popupFontName WRITE setPopupFontName NOTIFY popupFontNameChanged)
    Q_PROPERTY(std::optional<QString> azureRegion READ azureRegion WRITE setAzureRegion NOTIFY azureRegionChanged)
    Q_PROPERTY(QString dragTranslateMode READ dragTranslateMode WRITE setDragTranslateMode
                   NOTIFY dragTranslateModeChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE setHasCompletedOnboarding
                   NOTIFY hasCompletedOnboardingChanged)
    Q_PROPERTY(QString appLanguage READ appLanguage WRITE setAppLanguage NOTIFY appLanguageChanged)
    Q_PROPERTY(QString deepLFreeHost READ deepLFreeHost WRITE setDeepLFreeHost NOTIFY deepLFreeHostChanged)
    Q_PROPERTY(QString deepLProHost READ deepLProHost WRITE setDeepLProHost NOTIFY deepLProHostChanged)
    Q_PROPERTY(QString googleCloudHost READ googleCloudHost WRITE setGoogleCloudHost NOTIFY googleCloudHostChanged)
    Q_PROPERTY(QString azureHost READ azureHost WRITE setAzureHost NOTIFY azureHostChanged)
    Q_PROPERTY(bool hasDeepLKey READ hasDeepLKey WRITE setHasDeepLKey NOTIFY hasDeepLKeyChanged)
    Q_PROPERTY(bool hasGoogleKey READ hasGoogleKey WRITE setHasGoogleKey NOTIFY hasGoogleKeyChanged)
    Q_PROPERTY(bool hasAzureKey READ hasAzureKey WRITE setHasAzureKey NOTIFY hasAzureKeyChanged)

public:
    // The one instance, created at the first call (which asks the Secret Service for the three keys).
    static AppSettings &shared();

    // The target language; absent: defaultTargetLanguageCode().
    QString targetLanguageCode() const;
    void setTargetLanguageCode(const QString &code);
    // "auto" (the engine detects) or a language code; absent: "auto".
    QString sourceLanguageCode() const;
    void setSourceLanguageCode(const QString &code);
    // "Apple Translation" (on-device), "DeepL", "Google Cloud" or "Microsoft Azure"; absent: "Apple Translation".
    QString translationProviderName() const;
    void setTranslationProviderName(const QString &name);
    // Absent: "Apple Vision".
    QString ocrProviderName() const;
    void setOcrProviderName(const QString &name);
    // Absent or not a boolean: true.
    bool ocrTextPreprocessing() const;
    void setOcrTextPreprocessing(bool on);
    // Absent or not a boolean: true.
    bool autoCopyToClipboard() const;
    void setAutoCopyToClipboard(bool on);
    // Absent or not a boolean: false.
    bool matchPopupWidthToSelection() const;
    void setMatchPopupWidthToSelection(bool on);
    // The sizes the settings window offers for the popup's text, in whole points.
    static constexpr int kMinimumPopupFontSize = 11;
    static constexpr int kMaximumPopupFontSize = 20;
    // In points; absent, unreadable, not finite, zero or negative: 13. Any other stored size is brought into the
    // offered range (a size far beyond it, stored by hand, would make every text layout enormous).
    double popupFontSize() const;
    void setPopupFontSize(double size);
    // "system" or an installed font's identifier; absent: "system".
    QString popupFontName() const;
    void setPopupFontName(const QString &name);
    // Absent or empty: none. Writing none removes the key.
    std::optional<QString> azureRegion() const;
    void setAzureRegion(const std::optional<QString> &region);
    // "custom" or "doubleCopy"; absent: "custom".
    QString dragTranslateMode() const;
    void setDragTranslateMode(const QString &mode);
    // Absent or not a boolean: false.
    bool hasCompletedOnboarding() const;
    void setHasCompletedOnboarding(bool done);
    // "en" or "ko"; absent: "en".
    QString appLanguage() const;
    void setAppLanguage(const QString &code);

    // The servers of the cloud engines: a host ("api.deepl.com", reached over https) or an origin with its
    // scheme and port ("http://127.0.0.1:8080"). Absent or empty: the service's public host.
    QString deepLFreeHost() const;
    void setDeepLFreeHost(const QString &host);
    QString deepLProHost() const;
    void setDeepLProHost(const QString &host);
    QString googleCloudHost() const;
    void setGoogleCloudHost(const QString &host);
    QString azureHost() const;
    void setAzureHost(const QString &host);

    // Whether the secret store holds a key for the engine. Each flag asks the store once, at its first read (or
    // write), not when the settings are made: starting the program then touches neither the session bus nor the
    // keyring. Later the API-key rows set them.
    bool hasDeepLKey() const;
    void setHasDeepLKey(bool has);
    bool hasGoogleKey() const;
    void setHasGoogleKey(bool has);
    bool hasAzureKey() const;
    void setHasAzureKey(bool has);

Q_SIGNALS:
    void targetLanguageCodeChanged();
    void sourceLanguageCodeChanged();
    void translationProviderNameChanged();
    void ocrProviderNameChanged();
    void ocrTextPreprocessingChanged();
    void autoCopyToClipboardChanged();
    void matchPopupWidthToSelectionChanged();
    void popupFontSizeChanged();
    void popupFontNameChanged();
    void azureRegionChanged();
    void dragTranslateModeChanged();
    void hasCompletedOnboardingChanged();
    void appLanguageChanged();
    void deepLFreeHostChanged();
    void deepLProHostChanged();
    void googleCloudHostChanged();
    void azureHostChanged();
    void hasDeepLKeyChanged();
    void hasGoogleKeyChanged();
    void hasAzureKeyChanged();

private:
    explicit AppSettings(QObject *parent);

    // Unknown until first asked.
    mutable std::optional<bool> m_hasDeepLKey;
    mutable std::optional<bool> m_hasGoogleKey;
    mutable std::optional<bool> m_hasAzureKey;
};
