#pragma once

#include "core/engines/TranslationProvider.h"

#include <QList>
#include <QUrl>

class StrictJsonReader;

// Translates through Azure Translator v3 on its global endpoint with the user's subscription key and, when one
// is set, the resource's region. Answers are decoded strictly into the records below: a missing member or one
// of the wrong type is a decoding error; the service's own error message is passed on.
class AzureTranslationProvider final : public TranslationProvider {
public:
    AzureTranslationProvider(QString apiKey, std::optional<QString> region, QUrl baseURL = baseURLFromSettings());

    Async<QString> translate(const QString &text, const std::optional<Language> &source,
                             const Language &target) override;
    QString name() const override { return QStringLiteral("Microsoft Azure"); }
    bool requiresAPIKey() const override { return true; }
    const QString &apiKey() const { return m_apiKey; }
    const std::optional<QString> &region() const { return m_region; }
    const QUrl &baseURL() const { return m_baseURL; }

    // Azure's code: zh-Hant/zh-Hans by script, pt-pt for Portugal, fr-ca for Canada, else the minimal identifier.
    static QString azureLanguageCode(const Language &language);

    // "/translate" on the host of the setting azureHost.
    static QUrl baseURLFromSettings();

private:
    // The records of the service's JSON; every member is required.
    struct RequestBody {
        QString text; // "Text"
    };
    struct Translation {
        QString text; // "text"
        QString to;   // "to": required, not used
    };
    struct TranslationResult {
        QList<Translation> translations; // "translations"
    };
    struct ErrorBody {
        qint64 code = 0; // "code"
        QString message; // "message"
    };
    struct ErrorResponse {
        ErrorBody error; // "error"
    };

    static QByteArray encode(const QList<RequestBody> &body);
    static QList<TranslationResult> decodeResults(StrictJsonReader &reader);
    static ErrorResponse decodeErrorResponse(StrictJsonReader &reader);
    static Result<QString> evaluate(int status, const QByteArray &body);

    QString m_apiKey;
    std::optional<QString> m_region;
    QUrl m_baseURL;
};
