#pragma once

#include "platform/recognition/TextRecognizer.h"

#include <QString>
#include <QStringList>

// Makes the program's text recognizer out of the text-recognition module, loaded on first use (TextRecognizerModule).
class TextRecognizerFactory {
public:
    // The program's one recognizer. The first call loads the module; while it cannot be loaded, the recognizer
    // returned fails every request with a PlatformError that says why, and the next call tries again.
    static TextRecognizerPtr shared();

    // The recognizer of the first of `candidates` (module files, in order) that loads; a failing one as above
    // when none does.
    static TextRecognizerPtr load(const QStringList &candidates);

    // Where the module is looked for: where it is installed relative to the program's binary, beside the binary,
    // then in the build folder it was built in (for the tests and benchmarks).
    static QStringList moduleCandidates();
};
