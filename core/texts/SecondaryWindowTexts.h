#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Texts of the settings, history, about and onboarding windows that take a value or that several windows share.
// Those with an English and a Korean form follow the interface-language rule (UiLanguage.h) at the moment of the
// call; dates and times follow the system locale and the local time zone, never the interface language.

QString removeFontConfirmMessage(const QString &fontName);
// `sizeText` as the settings window formats it ("2.4MB").
QString downloadFontConfirmMessage(const QString &fontName, const QString &sizeText);
QString languagePackMissingMessage(const QString &languageName);
// Under a language pack's download progress: what the package installer may ask, and that it takes a while.
QString languagePackDownloadHint();
QString minutesAgoText(qint64 minutes);

// "Just now" under a minute (and for a date after `now`), "<n> min ago" under an hour, then "Today <time>",
// "Yesterday <time>" or "<M/d> <time>" by the local calendar, the time in the locale's short format.
QString relativeTimeText(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());
// A time of day in the system locale's short format; hours and minutes in the C locale, whose short format
// would carry seconds.
QString shortTimeText(const QTime &time);

// The sentence that previews the popup font in the language `code` (an exact code of the language table; any
// other code gives the English sentence). The same in both interface languages.
QString fontPreviewSampleText(const QString &code);

// The program's version and build, from the build; "0.0.1" and "1" when the build gave none.
QString appVersionString();
QString appBuildNumber();
// `value` when it is a non-empty text, else `fallback` (how the two above read the build's values).
QString programInfoText(const QVariant &value, const QString &fallback);

// Whole minutes and seconds since `start`, "%d:%02d" ("0:05", "1:05", "62:05": minutes do not wrap into hours).
QString formatElapsedTime(const QDateTime &start, const QDateTime &now = QDateTime::currentDateTime());
