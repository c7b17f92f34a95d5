/*
 * Assembles an AppOrchestrator from lambdas over fakes and keeps the engines and signal names they
 * produce in the fixture for tests to inspect. Several lambdas capture the fixture's address, so
 * it must outlive the orchestrator.
 */
#include "ShellFixture.h"

#include "FakeOCRProvider.h"
#include "FakeScreenGrabber.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "platform/shortcuts/GlobalShortcuts.h"

#include <QThread>

ShellFixture::ShellFixture() : m_shortcuts(std::make_unique<GlobalShortcuts>(new FakeKeyGrabber))
{
    OrchestratorServices s;
    s.makeEngine = [this](const QString &name) {
        // The orchestrator and the engines list share each engine, so a test can drive the very
        // object in use.
        engines.push_back(std::make_shared<FakeTranslationProvider>(name));
        return engines.back();
    };
    s.makeRecognizer = [] { return std::make_shared<FakeOCRProvider>(); };
    s.screenGrabber = std::make_shared<FakeScreenGrabber>();
    // The store lies in this fixture's temporary folder, so entries don't carry over between
    // fixtures.
    const QString store = m_dir.filePath(QStringLiteral("default.store"));
    s.openHistory = [store] { return HistoryDatabase::open(store); };
    s.sendSignal = [this](const QString &name, const QMap<QString, QString> &) { signalNames << name; };
    s.copyToClipboard = [](const QString &) {};
    s.pointerPosition = [] { return QPointF(10, 10); };
    s.shortcuts = [this]() -> GlobalShortcuts & { return *m_shortcuts; };
    m_orchestrator = std::make_unique<AppOrchestrator>(std::move(s));
}

ShellFixture::~ShellFixture()
{
    // Ends the orchestrator while the shortcuts, engines and signal names its lambdas reach still
    // exist.
    m_orchestrator.reset();
}

void ShellFixture::record(const QString &source, const std::optional<QString> &translated, const QString &error)
{
    // Entries are ordered by their millisecond timestamps: one per millisecond keeps the order they came in.
    QThread::msleep(2);
    TranslationHistoryManager *history = m_orchestrator->historyManager();
    // A translated text decides for success, and `error` is then ignored.
    if (translated)
        history->recordTranslationSuccess(source, *translated, std::nullopt, QStringLiteral("es"));
    else
        history->recordTranslationFailure(source, error, QStringLiteral("es"));
}
