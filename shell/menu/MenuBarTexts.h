#pragma once

#include "core/history/TranslationRecord.h"

#include <QString>

// The texts of the tray menu's history entries and the escaping every menu text needs.
namespace MenuBarTexts {

inline constexpr int kTitleLength = 40;
inline constexpr int kRecentRecordCount = 5;

// The translation, else the error message, else empty; longer than 40 user-perceived characters: its first 40
// followed by "…". Always one line (line breaks become spaces).
QString recentRecordTitle(const TranslationRecord &record);
// "checkmark.circle.fill" for a translation, "xmark.circle.fill" for a failure.
QString recentRecordIcon(const TranslationRecord &record);
// `text` as a menu shows it literally: every "&" doubled, so that none becomes a keyboard mnemonic.
QString menuText(const QString &text);

} // namespace MenuBarTexts
