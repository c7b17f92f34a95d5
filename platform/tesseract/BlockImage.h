#pragma once

#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

// How one block of text is handed to an engine: cut from the picture with a margin of its own background, turned
// dark on light and stretched to the full range of grey. The text models read dark text on a light ground best,
// and Tesseract's binarisation then finds grey hints, dark-theme text and light text on a highlight as it finds
// black on white.
namespace BlockImage {

// The level most pixels of `area` have.
int background(const QImage &gray, const QRect &area);

// `text` with `margin` pixels around it, taken from `gray` as far as `cell` (the part of the picture the block
// owns) reaches and filled with the block's background beyond it.
QImage cut(const QImage &gray, const QRect &text, const QRect &cell, int margin);

// `text` with `margin` pixels around it, from the colour picture `rgb` (RGB888) as far as `cell` reaches, as a
// grey picture of each pixel's distance from the block's ground colour (its most common colour): the ground
// white, ink dark by its strongest difference in any channel. Yellow text on white, whose brightness is close to
// the white's, comes out as dark as black text; light text on a dark or coloured ground comes out dark on white.
// Within a fill of another colour (a selected word or row, a highlighted button: one shape of one colour, within
// kFillSpread levels, kFillContrast levels or more from the ground, at least `unit` * kFillHeight pixels high,
// half as wide again as tall, square-cornered, covering at least kFillCover percent of its box and holding at
// least kFillContent percent of it), the distance is from the fill's colour, so that the text on it comes out
// dark on white as well.
QImage groundDistance(const QImage &rgb, const QRect &text, const QRect &cell, int margin, int unit = 1);
inline constexpr int kFillHeight = 10;
inline constexpr int kFillContrast = 48;
inline constexpr int kFillContent = 3;
inline constexpr int kFillSpread = 24;
inline constexpr int kFillCover = 30;

// Whether the ink of `gray` is lighter than its background (light text on a dark or coloured ground).
bool lightOnDark(const QImage &gray);

// `gray` dark on light, each run of lines stretched so that its background is at 255 and its darkest ink (a few
// stray pixels aside) at 0. Words of a line set far apart whose darkest ink differs by more than kSameInk levels
// are stretched each on their own.
QImage normalised(const QImage &gray);
inline constexpr int kSameInk = 48;

// `gray` (normalised) without its cursor blocks: rectangles, filled or outlined, standing alone, about as wide as
// they are tall and at least `unit` * kCursorHeight rows high (a terminal's cursor, focused or not, a block
// character). Engines read them as a letter, or take the letter beside them for part of them; no letter is one.
QImage withoutCursorBlocks(QImage gray, int unit);
inline constexpr int kCursorHeight = 7;

// `gray` (normalised) without its pictures: shapes of ink at least `unit` * kPictureHeight rows high, no more than
// kPictureAspect times as wide as they are high, whose thickest part spans at least kPictureFill percent of their
// height (an icon; the strokes of even the boldest letters are far thinner) or that stand at least kPictureLetters
// times as tall as most shapes beside them (an outlined icon beside its message's letters), or taller than they are
// and enclosing most of their box (a page, a speech bubble beside a line), cleared with all that
// lies inside their box (the mark drawn in an icon). Engines read an icon as a letter, and one beside two lines
// makes them one.
QImage withoutPictures(QImage gray, int unit);
inline constexpr int kPictureHeight = 12;
inline constexpr int kPictureAspect = 3;
inline constexpr int kPictureFill = 40;
inline constexpr int kPictureLetters = 3;
// An outline at least kOutlineLetters tenths as tall as most shapes that encloses kOutlineEnclosed percent of its
// box is a picture too.
inline constexpr int kOutlineLetters = 18;
inline constexpr int kOutlineEnclosed = 50;

// `gray` (dark on light, as groundDistance gives it) without its rules: lines darker than the ground, however
// faint, at most `unit` * kRuleThickness thick and running at least `unit` * kRuleLength pixels across (or twice
// that down): the frame of a field or a group, a separator, an underline. They go over to the ground. Engines take
// a frame around a line for a letter's outline and lose the line in it, and a faint frame beside faint text hides
// the text's rows; where a letter crosses a rule, the letter stays, and so does a run of dashes that ends at a letter.
QImage withoutRules(QImage gray, int unit);
inline constexpr int kRuleLength = 30;
inline constexpr int kRuleThickness = 2;
// The tallest stroke (per unit) that counts as a letter's where a run of dashes meets one.
inline constexpr int kLetterStroke = 16;

// The runs of rows [top, bottom) holding ink (a pixel well apart from its row's most common level), each blank
// row ending one. For a normalised picture.
std::vector<std::pair<int, int>> inkRuns(const QImage &gray);

// The share (0..1) of `rows` of `gray` between the leftmost and rightmost ink that is ink: text is mostly ground,
// a cursor block or a bar is mostly ink.
double inkFill(const QImage &gray, std::pair<int, int> rows);

// Contrast that counts as ink in a normalised picture.
inline constexpr int kInk = 110;

} // namespace BlockImage
