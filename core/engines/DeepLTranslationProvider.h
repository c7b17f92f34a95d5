#pragma once

#include "core/engines/TranslationProvider.h"

#include <QUrl>

// Translates through the DeepL API v2 with the user's key. A key ending in ":fx" is a free-tier key and goes to
// the free-tier endpoint, every other key to the paid one; both hosts are settings.
class DeepLTranslationProvider final : public TranslationProvider {
public:
    explicit DeepLTranslationProvider(QString apiKey, QUrl freeEndpoint = freeEndpointFromSettings(),
                                      QUrl paidEndpoint = paidEndpointFromSettings());

    Async<QString> translate(const QString &text, const std::optional<Language> &source,
                             const Language &target) override;
    QString name() const override { return QStringLiteral("DeepL"); }
    bool requiresAPIKey() const override { return true; }
    const QString &apiKey() const { return m_apiKey; }

    // The endpoint a request with `apiKey` goes to.
    QUrl endpointFor(const QString &apiKey) const;

    // DeepL's target code: ZH-HANS/ZH-HANT by script, PT-BR, EN-US and EN-GB by region, else the base code in
    // upper case.
    static QString deepLLanguageCode(const Language &language);
    // DeepL's source code: the base code alone in upper case (ZH, EN, PT), the only form "source_lang" accepts.
    static QString deepLSourceLanguageCode(const Language &language);

    // "/v2/translate" on the hosts of the settings deepLFreeHost and deepLProHost.
    static QUrl freeEndpointFromSettings();
    static QUrl paidEndpointFromSettings();

private:
    QString m_apiKey;
    QUrl m_freeEndpoint;
    QUrl m_paidEndpoint;
};
