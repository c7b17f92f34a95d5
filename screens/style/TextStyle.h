#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The text styles and foreground tones of the secondary windows, derived from the desktop's own font and palette
// so that they follow the user's font size and light or dark theme.
enum class TextStyle {
    LargeTitle, // twice the body size
    Title2,     // a third larger than the body, bold
    Headline,   // the body size, bold
    Body,       // the desktop's font
    Caption,    // smaller than the body
    Caption2,   // a little smaller again
};

enum class Foreground {
    Primary,
    Secondary, // supporting text: readable, one step back
    Tertiary,  // the least important text (times, chevrons)
};

namespace SecondaryLook {

// Body-relative sizes: a caption stays readable for Hangul and CJK at the desktop's usual 10 pt.
inline constexpr double kLargeTitleScale = 2.0;
inline constexpr double kTitle2Scale = 1.3;
inline constexpr double kCaptionScale = 0.85;
inline constexpr double kCaption2Scale = 0.8;
// How far a tone moves from the text colour towards the window colour.
inline constexpr double kSecondaryBlend = 0.38;
inline constexpr double kTertiaryBlend = 0.48;
inline constexpr double kDividerBlend = 0.82;

QFont font(TextStyle style, const QFont &body);
// The text colour of `tone` on `palette`'s window colour.
QColor foreground(Foreground tone, const QPalette &palette);
// Whether `palette` is a dark theme (its window colour darker than its text).
bool isDark(const QPalette &palette);
// A green for success and a red for failures and destructive actions, legible on the palette's window colour.
QColor success(const QPalette &palette);
QColor failure(const QPalette &palette);
QColor divider(const QPalette &palette);

// Gives `widget` the style's font (from its current font) and the tone's text colour.
void apply(QWidget *widget, TextStyle style, Foreground tone = Foreground::Primary);
// Gives `widget` a fixed text colour (window text, text and button text roles).
void setTextColor(QWidget *widget, const QColor &color);
// Room around a button's text beyond what the style gives (some styles draw the text up to the bevel).
inline constexpr int kButtonTextRoom = 16;
void giveTextRoom(QWidget *button);
// A one-pixel horizontal rule in the divider colour.
QWidget *makeDivider(QWidget *parent = nullptr);

} // namespace SecondaryLook
