#pragma once

#include "platform/recognition/TextRecognizer.h"

// The text-recognition module (libquillora_tesseract.so): Tesseract, its models and its many libraries, kept out of
// the program until the first recognition needs them. The program loads it through TextRecognizerFactory and
// reaches it only through these two C entry points.
namespace TextRecognizerModule {

// The module's file name, and where it is installed relative to the program's binary.
inline constexpr char kFileName[] = "libquillora_tesseract.so";

// `const char *quillora_text_recognizer_module_id()`: which interface and which build of the program the module
// was made for; the program loads only a module whose id equals its own (kId).
inline constexpr char kIdSymbol[] = "quillora_text_recognizer_module_id";
// `TextRecognizer *quillora_shared_text_recognizer()`: the module's one recognizer, which lives until the process
// ends (the module is never unloaded).
inline constexpr char kSharedSymbol[] = "quillora_shared_text_recognizer";

// Changes whenever TextRecognizer, RecognizedText, Async or Error change shape.
inline constexpr char kId[] = "quillora-text-recognizer/2/" QUILLORA_VERSION;

using IdFunction = const char *(*)();
using SharedFunction = TextRecognizer *(*)();

} // namespace TextRecognizerModule
