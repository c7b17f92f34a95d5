#pragma once

#include <QString>

// The interface language: Korean exactly when the preference "com.quillora.appLanguage" is the text "ko";
// English for an absent value and for every other value. Read from the preference file on every call.

// The stored interface language, or "en" when none is stored.
QString currentAppLanguageCode();
bool usesKorean();

// Picks one of an English/Korean pair by the rule above, at the moment of the call.
QString localized(const QString &english, const QString &korean);

QString captureErrorMessage(const QString &detail);
QString textRecognitionFailedMessage(const QString &detail);
QString translationFailedMessage(const QString &detail);
