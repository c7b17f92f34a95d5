#pragma once

#include <QString>

// A language as the engines see it: a language code with an optional script and region ("zh-Hans", "pt-BR").
class Language {
public:
    Language() = default;
    // Parses a BCP 47 identifier ("zh-Hans", "zh_TW", "en"); an empty text gives an invalid language.
    static Language fromIdentifier(const QString &identifier);

    bool isValid() const { return !m_code.isEmpty(); }
    const QString &languageCode() const { return m_code; }
    const QString &script() const { return m_script; }
    const QString &region() const { return m_region; }

    // "zh-Hant-TW"-style identifier of the parts present.
    QString identifier() const;
    // The shortest identifier that stands for the same language (likely subtags removed):
    // "zh-Hans" -> "zh", "zh-Hant" -> "zh-TW", "en-Latn-US" -> "en".
    QString minimalIdentifier() const;

    bool operator==(const Language &other) const = default;

private:
    QString m_code;
    QString m_script;
    QString m_region;
};
