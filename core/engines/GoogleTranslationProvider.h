#pragma once

#include "core/engines/TranslationProvider.h"

#include <QUrl>

// Translates through the translate method of Google Cloud Translation v2 with the user's API key, which travels
// only in a header, never in the URL.
class GoogleTranslationProvider final : public TranslationProvider {
public:
    explicit GoogleTranslationProvider(QString apiKey, QUrl baseURL = baseURLFromSettings());

    Async<QString> translate(const QString &text, const std::optional<Language> &source,
                             const Language &target) override;
    QString name() const override { return QStringLiteral("Google Cloud"); }
    bool requiresAPIKey() const override { return true; }
    const QString &apiKey() const { return m_apiKey; }
    const QUrl &baseURL() const { return m_baseURL; }

    // Google's code: zh-TW for the traditional script, zh-CN for any other Chinese, else the base code in lower
    // case (the region plays no part).
    static QString googleLanguageCode(const Language &language);

    // "/language/translate/v2" on the host of the setting googleCloudHost.
    static QUrl baseURLFromSettings();

private:
    QString m_apiKey;
    QUrl m_baseURL;
};
