/*
 * The log categories declared in the header get their definitions here, and redacted() uses a
 * category's debug switch to decide whether outside text may appear.
 */
#include "platform/log/Log.h"

// QtInfoMsg is the lowest level enabled by default, so qCDebug lines stay silent until a logging
// rule turns them on.
Q_LOGGING_CATEGORY(lcTranslation, "com.app.quillora.translation", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHistory, "com.app.quillora.history", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFontManager, "com.app.quillora.fontmanager", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLanguagePack, "com.app.quillora.languagepack", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTextGrabber, "com.app.quillora.textGrabber", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCapture, "com.app.quillora.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcOcr, "com.app.quillora.ocr", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNetwork, "com.app.quillora.network", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKeychain, "com.app.quillora.keychain", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShortcuts, "com.app.quillora.shortcuts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "com.app.quillora.app", QtInfoMsg)

QString redacted(const QLoggingCategory &category, const QString &text)
{
    // The switch is read at each call. A warning is still printed with debug output off, but with
    // the placeholder in place of the text.
    return category.isDebugEnabled() ? text : QStringLiteral("<private>");
}
