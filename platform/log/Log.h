#pragma once

#include <QLoggingCategory>
#include <QString>

// The program's log categories, "com.app.quillora.<component>". Debug output is off unless enabled through
// QT_LOGGING_RULES (for example "com.app.quillora.translation.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcTranslation)
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
Q_DECLARE_LOGGING_CATEGORY(lcFontManager)
Q_DECLARE_LOGGING_CATEGORY(lcLanguagePack)
Q_DECLARE_LOGGING_CATEGORY(lcTextGrabber)
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
Q_DECLARE_LOGGING_CATEGORY(lcOcr)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
Q_DECLARE_LOGGING_CATEGORY(lcKeychain)
Q_DECLARE_LOGGING_CATEGORY(lcShortcuts)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

// Outside text (recognised text, translations, selected text, error texts) as it may appear in a log line of
// `category`: the text itself only while that category's debug output is on, else "<private>".
QString redacted(const QLoggingCategory &category, const QString &text);
// The same for a category function as declared above: redacted(lcTranslation, text).
inline QString redacted(const QLoggingCategory &(*category)(), const QString &text)
{
    return redacted(category(), text);
}
