/*
 * Fills the gaps in a set of services, so that the panel can call each member without testing it
 * first.
 */
#include "windows/quicktranslate/QuickTranslateServices.h"

#include "core/engines/TranslationProviderFactory.h"
#include "core/recognition/VisionOCRProvider.h"
#include "platform/net/AnalyticsClient.h"
#include "platform/selection/Clipboard.h"

QuickTranslateServices QuickTranslateServices::withDefaults() const
{
    // Works on a copy: the caller's set stays as it was, and members already given are kept.
    QuickTranslateServices s = *this;
    if (!s.makeEngine)
        s.makeEngine = [](const QString &name) { return makeTranslationProvider(name); };
    if (!s.makeRecognizer)
        s.makeRecognizer = []() -> OCRProviderPtr { return std::make_shared<VisionOCRProvider>(); };
    // A function that gives null, because calling an empty std::function throws; callers test the
    // result instead.
    if (!s.historyManager)
        s.historyManager = []() -> TranslationHistoryManager * { return nullptr; };
    if (!s.sendSignal)
        s.sendSignal = [](const QString &name, const QMap<QString, QString> &p) { AnalyticsClient::send(name, p); };
    if (!s.copyToClipboard)
        s.copyToClipboard = [](const QString &text) { Clipboard::writePlainText(text); };
    if (!s.trayIconFrame)
        s.trayIconFrame = []() -> std::optional<QRectF> { return std::nullopt; };
    return s;
}
