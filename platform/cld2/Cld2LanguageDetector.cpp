/*
 * Asks CLD2 for the language of a text and passes its code on only when the answer can be relied
 * on.
 */
#include "platform/cld2/Cld2LanguageDetector.h"

#include <cstdio> // the CLD2 headers use it without including it
#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>

std::optional<QString> Cld2LanguageDetector::detect(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    bool reliable = false;
    int validPrefix = 0;
    // CLD2 works on UTF-8 and takes its length in bytes, not in characters. The true says that the
    // input is plain text, so tags are not skipped as markup.
    const CLD2::Language language = CLD2::DetectLanguageCheckUTF8(utf8.constData(), int(utf8.size()), true,
                                                                  &reliable, &validPrefix);
    if (!reliable || language == CLD2::UNKNOWN_LANGUAGE)
        return std::nullopt;
    const char *code = CLD2::LanguageCode(language);
    if (!code || !*code)
        return std::nullopt;
    return QString::fromLatin1(code);
}
