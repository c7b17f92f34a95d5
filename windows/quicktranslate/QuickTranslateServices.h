#pragma once

#include "core/engines/TranslationProvider.h"
#include "core/recognition/OCRProvider.h"

#include <QMap>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class TranslationHistoryManager;

// What the quick-translate panel needs of the program around it. An unset member takes the real part named
// beside it; the app shell fills in the history keeper and the tray icon's place.
struct QuickTranslateServices {
    // Unset: makeTranslationProvider.
    std::function<TranslationProviderPtr(const QString &engineName)> makeEngine;
    // Unset: a VisionOCRProvider.
    std::function<OCRProviderPtr()> makeRecognizer;
    // Where finished requests are recorded. Unset, or giving none: nothing is recorded.
    std::function<TranslationHistoryManager *()> historyManager;
    // Unset: AnalyticsClient::send.
    std::function<void(const QString &signalName, const QMap<QString, QString> &parameters)> sendSignal;
    // Unset: Clipboard::writePlainText.
    std::function<void(const QString &text)> copyToClipboard;
    // The tray icon's frame in global coordinates, when the tray tells it. Unset: none.
    std::function<std::optional<QRectF>()> trayIconFrame;

    // The members above with every unset one given its real part.
    QuickTranslateServices withDefaults() const;
};
