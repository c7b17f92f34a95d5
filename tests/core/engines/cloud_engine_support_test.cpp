// What the cloud engines share, against servers on 127.0.0.1.
#include "AwaitResult.h"
#include "EngineOutcome.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "core/engines/AzureTranslationProvider.h"
#include "core/engines/DeepLTranslationProvider.h"
#include "core/engines/GoogleTranslationProvider.h"
#include "core/engines/TranslationError.h"

#include <QTcpServer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using testsupport::awaitResult;

// A host where nothing listens fails as the engine's own failure, naming the engine, in the interface language.
TEST(CloudEngines, AnUnreachableHostNamesTheEngine)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();

    struct Case {
        std::function<std::unique_ptr<TranslationProvider>()> engine;
        QString english;
        QString korean;
    };
    const Case cases[] = {
        {[&] { return std::make_unique<DeepLTranslationProvider>(QStringLiteral("k"), nowhere, nowhere); },
         QStringLiteral("Translation failed: Could not reach DeepL (Connection refused)."),
         QStringLiteral("번역 실패: DeepL에 연결할 수 없습니다 (Connection refused).")},
        {[&] { return std::make_unique<GoogleTranslationProvider>(QStringLiteral("k"), nowhere); },
         QStringLiteral("Translation failed: Could not reach Google Cloud (Connection refused)."),
         QStringLiteral("번역 실패: Google Cloud에 연결할 수 없습니다 (Connection refused).")},
        {[&] { return std::make_unique<AzureTranslationProvider>(QStringLiteral("k"), std::nullopt, nowhere); },
         QStringLiteral("Translation failed: Could not reach Microsoft Azure (Connection refused)."),
         QStringLiteral("번역 실패: Microsoft Azure에 연결할 수 없습니다 (Connection refused).")},
    };
    for (const Case &c : cases) {
        for (const bool korean : {false, true}) {
            if (korean)
                testsupport::setAppLanguage(QStringLiteral("ko"));
            else
                testsupport::clearAppLanguage();
            const std::unique_ptr<TranslationProvider> engine = c.engine();
            const auto result = awaitResult(engine->translate(QStringLiteral("Hello"), std::nullopt,
                                                              Language::fromIdentifier(QStringLiteral("de"))));
            ASSERT_TRUE(result && !result->ok()) << testsupport::engineOutcome(result).toStdString();
            EXPECT_TRUE(result->error().is<TranslationError>()) << engine->name().toStdString();
            EXPECT_EQ(result->error().localizedDescription(), korean ? c.korean : c.english);
        }
    }
    testsupport::clearAppLanguage();
}
