#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The choices of the recognition route, as pure functions. While script detection looks at a sample, the Korean
// and the Latin models already read the text ("early readings"); detection then decides which of them count (the
// others are cancelled) and which models read next.
namespace RouteChoice {

// Below this mean confidence (0..100) every other model reads as well.
inline constexpr float kUnsure = 75.0f;
// A Korean reading at least this confident (0..100) and holding Hangul needs no other reading.
inline constexpr float kSureKorean = 90.0f;
// A reading "holds Hangul" when at least this share (percent) of its letters are Hangul.
inline constexpr int kHangulShare = 30;
// Detection of a script other than Hangul counts from this confidence on; below it the early readings have a
// say first (small Korean text has been taken for Devanagari with confidence 0). Hangul always counts.
inline constexpr float kSureScript = 2.0f;
// Latin text is read by the Vietnamese model too when the Latin reading has at least this many letters found only
// in Vietnamese, or is less confident than kSureLatin (the Latin model reads Vietnamese with few of its marks).
inline constexpr int kVietnameseLetters = 2;
inline constexpr float kSureLatin = 90.0f;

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
};

// The models that read early, while detection looks at the sample.
QStringList earlyModels();
// The models that read an image of `script`, in order of preference (empty for an unknown script).
QStringList modelsForScript(const QString &script);
// Every model of the route.
QStringList allModels();
bool isHangul(const QString &script);

// The early readings that count once detection has answered; the others are cancelled.
QStringList earlyKept(const std::optional<Detection> &detection);
// The models that read next, given detection and the early readings that were kept (and finished). An unsure
// detection of Han or Japanese (which detection confuses) has both scripts' models read.
QStringList nextModels(const std::optional<Detection> &detection, const std::vector<Reading> &early);

// The share (percent) of the letters of `text` that are Hangul.
int hangulShare(const QString &text);
// How many letters of `text` are found only in Vietnamese (ơ, ư, đ, and the letters with a hook or a dot below).
int vietnameseLetters(const QString &text);
// The reading to keep: the highest confidence, except that on detected Hangul, among the Korean models' readings,
// one that holds Hangul beats one that does not (small Korean text read with English added can come out as
// confident Latin junk). Index into `readings`; -1 when empty.
int best(const std::vector<Reading> &readings, const std::optional<Detection> &detection);
// Whether the kept reading is unsure enough for every other model to read too.
bool needsFallback(const Reading &kept);

} // namespace RouteChoice
