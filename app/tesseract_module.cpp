// The text-recognition module: the program's Tesseract recognizer behind the entry points of TextRecognizerModule.
#include "platform/recognition/TextRecognizerModule.h"
#include "platform/tesseract/TesseractRecognizer.h"

extern "C" Q_DECL_EXPORT const char *quillora_text_recognizer_module_id()
{
    return TextRecognizerModule::kId;
}

extern "C" Q_DECL_EXPORT TextRecognizer *quillora_shared_text_recognizer()
{
    return TesseractRecognizer::shared().get();
}
