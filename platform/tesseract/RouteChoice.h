#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The choices of the recognition route, as pure functions. Script detection looks at a sample first; it decides
// which models read first ("early readings": the Korean and the Latin ones when no script is sure), and those
// readings decide which models read next.
namespace RouteChoice {

// Below this mean confidence (0..100) a reading is unsure, and below kDoubtful doubtful (see fallbackModels()).
inline constexpr float kUnsure = 75.0f;
inline constexpr float kDoubtful = 50.0f;
// Below this, a reading is no reading of the script at all (another script read as junk).
inline constexpr float kHopeless = 25.0f;
// A Korean reading at least this confident (0..100) and holding Hangul needs no other reading.
inline constexpr float kSureKorean = 90.0f;
// A reading "holds Hangul" when at least this share (percent) of its letters are Hangul.
inline constexpr int kHangulShare = 30;
// Detection of a script other than Hangul counts from this confidence on; below it the early readings have a
// say first (small Korean text has been taken for Devanagari with confidence 0). Hangul always counts.
inline constexpr float kSureScript = 2.0f;
// Latin text is read by the Vietnamese model too when the Latin reading looks Vietnamese: it has at least
// kVietnameseLetters letters found only in Vietnamese, or, since the Latin model reads Vietnamese's stacked marks
// as other marks (ĝ, ē, ð), at least kMarkedLetters letters with a mark making kMarkedShare percent of its letters
// (European languages mark far fewer). An unsure reading of unmarked text, a terminal's, is no sign of it.
inline constexpr int kVietnameseLetters = 2;
inline constexpr int kMarkedLetters = 4;
inline constexpr int kMarkedShare = 15;

// What detection found: nothing, or a script and its confidence.
struct Detection {
    QString script;
    float confidence = 0;
};

// One model's reading of the text, as the choice sees it.
struct Reading {
    QString model;
    float confidence = 0; // mean line confidence, 0..100
    QString text;
    float lowest = 100; // the least confident line's confidence, 0..100
};

// The models that read early, while detection looks at the sample.
QStringList earlyModels();
// The models that read an image of `script`, in order of preference (empty for an unknown script).
QStringList modelsForScript(const QString &script);
// Every model of the route.
QStringList allModels();
bool isHangul(const QString &script);
// Whether detection's `script` is Han or Japanese (Hiragana, Katakana).
bool isHanOrKana(const QString &script);

// The models that read first once detection has answered: Korean for Hangul, Latin for a Latin script or another
// script found unsurely, none for another script found surely (nextModels() has its models read), both when none
// is found or Han or Japanese is found unsurely.
QStringList earlyKept(const std::optional<Detection> &detection);
// The models that read next, given detection and the early readings that were kept (and finished). An unsure
// detection of Han or Japanese (which detection confuses) has both scripts' models read.
QStringList nextModels(const std::optional<Detection> &detection, const std::vector<Reading> &early);

// The share (percent) of the letters of `text` that are Hangul.
int hangulShare(const QString &text);
// How many words of at least two Hangul syllables `text` holds.
int hangulWords(const QString &text);
// A Korean model's reading that holds this many Hangul words is no look-alike of Latin text (see best()).
inline constexpr int kHangulWords = 2;
// How many letters of `text` are found only in Vietnamese (ơ, ư, đ, and the letters with a hook or a dot below).
int vietnameseLetters(const QString &text);
// The share (percent) of the letters of `text` that are of `script` (as detection names it); 100 without letters.
int scriptShare(const QString &text, const QString &script);
// A reading of the script detection found holds at least this share of its letters, or is doubtful.
inline constexpr int kOwnScript = 50;
// The share (percent) of the letters of `text` that are Latin.
int latinShare(const QString &text);
// A reading "is mostly Latin" from this share on, "partly Latin" from kPartlyLatin.
inline constexpr int kMostlyLatin = 60;
inline constexpr int kPartlyLatin = 40;
// Whether `model` reads the Latin script.
bool isLatinModel(const QString &model);
// Whether a Latin reading looks like Vietnamese (see kVietnameseLetters).
bool looksVietnamese(const QString &text);
// The reading to keep: the highest confidence, except that on detected Hangul, among the Korean models' readings,
// one that holds Hangul beats one that does not (small Korean text read with English added can come out as
// confident Latin junk), and that a reading of mostly Latin letters by another script's model loses to a sure
// Latin reading, and one of partly Latin letters to any Latin reading where detection found a Latin script.
// Index into `readings`; -1 when empty.
int best(const std::vector<Reading> &readings, const std::optional<Detection> &detection);
// The models that read next when the kept reading of `readings` (best(), or nothing) is unsure or another script's
// model surely read it as mostly Latin letters (then the Latin model), given those `tried` already:
// first the early models not tried yet, one at a time (detection took small Korean text for Devanagari), then the
// Korean models not tried yet where a Korean reading holds Hangul, then, for a reading still doubtful, every other
// model. A reading that holds the letters of a script found surely, and one only
// somewhat unsure (a terminal's text), are read by no other model after the early ones: they would read it no
// better. Empty when nothing more reads.
QStringList fallbackModels(const std::vector<Reading> &readings, const std::optional<Detection> &detection,
                           const QStringList &tried);

} // namespace RouteChoice
