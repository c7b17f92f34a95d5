/*
 * Finds the text-recognition module among candidate paths, loads it and hands out its recognizer.
 * shared() guards one cached pointer with a mutex and fills it from load(moduleCandidates());
 * load() sends the paths through tryLoad() until one gives a recognizer. When none does, the
 * collected failures become the reason of an UnavailableTextRecognizer, which shared() returns but
 * does not keep.
 */
#include "platform/recognition/TextRecognizerFactory.h"

#include "platform/log/Log.h"
#include "platform/recognition/TextRecognizerModule.h"
#include "platform/recognition/UnavailableTextRecognizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstring>
#include <mutex>

namespace {

// What one candidate file gave: the module's recognizer, or why not.
struct Attempt {
    TextRecognizer *recognizer = nullptr;
    QString failure;
};

// Leaves exactly one field of the result set: the recognizer on success, else a failure text that
// names what went wrong.
Attempt tryLoad(const QString &path)
{
    Attempt attempt;
    if (!QFileInfo::exists(path)) {
        attempt.failure = QStringLiteral("%1: no such file").arg(path);
        return attempt;
    }
    // Never unloaded: the recognizer, its engines and the results it hands out live in the module's code.
    auto *library = new QLibrary(path);
    if (!library->load()) {
        attempt.failure = library->errorString();
        delete library;
        return attempt;
    }
    const auto id = reinterpret_cast<TextRecognizerModule::IdFunction>(library->resolve(TextRecognizerModule::kIdSymbol));
    const auto shared =
        reinterpret_cast<TextRecognizerModule::SharedFunction>(library->resolve(TextRecognizerModule::kSharedSymbol));
    // The id is compared before shared() is called, because a module built for another interface
    // could return an object of a different layout. The null checks come first so that id() is not
    // called through a null pointer.
    if (!id || !shared || std::strcmp(id(), TextRecognizerModule::kId) != 0) {
        attempt.failure = !id || !shared ? QStringLiteral("%1: not a text-recognition module").arg(path)
                                         : QStringLiteral("%1: made for another version (%2, this is %3)")
                                               .arg(path, QString::fromUtf8(id()),
                                                    QString::fromLatin1(TextRecognizerModule::kId));
        // The failure text must be complete by now: id() returns a pointer into the module, which
        // unloading may unmap.
        library->unload();
        delete library;
        return attempt;
    }
    attempt.recognizer = shared();
    if (!attempt.recognizer)
        attempt.failure = QStringLiteral("%1: gave no recognizer").arg(path);
    return attempt;
}

} // namespace

TextRecognizerPtr TextRecognizerFactory::load(const QStringList &candidates)
{
    QStringList failures;
    for (const QString &path : candidates) {
        const Attempt attempt = tryLoad(path);
        if (attempt.recognizer) {
            qCDebug(lcOcr) << "text recognition module loaded from" << path;
            // The module's recognizer is never destroyed.
            return TextRecognizerPtr(attempt.recognizer, [](TextRecognizer *) {});
        }
        failures.append(attempt.failure);
    }
    // Both values go into one arg() call, so a "%1" inside a path or an error text is not taken
    // for a placeholder.
    const QString reason =
        QStringLiteral("Text recognition is not available: its module (%1) could not be loaded (%2).")
            .arg(QString::fromLatin1(TextRecognizerModule::kFileName),
                 failures.isEmpty() ? QStringLiteral("nowhere to look") : failures.join(QStringLiteral("; ")));
    qCWarning(lcOcr).noquote() << reason;
    return std::make_shared<UnavailableTextRecognizer>(reason);
}

TextRecognizerPtr TextRecognizerFactory::shared()
{
    static std::mutex mutex;
    static TextRecognizerPtr loaded;
    // Held during the load as well, so that threads asking at the same time wait for one load
    // instead of each starting their own.
    std::lock_guard lock(mutex);
    if (loaded)
        return loaded;
    TextRecognizerPtr recognizer = load(moduleCandidates());
    if (!dynamic_cast<UnavailableTextRecognizer *>(recognizer.get()))
        loaded = recognizer;
    return recognizer;
}

QStringList TextRecognizerFactory::moduleCandidates()
{
    const QString fileName = QString::fromLatin1(TextRecognizerModule::kFileName);
    QStringList candidates;
    // applicationDirPath() needs an application object; without one only the build folder is
    // tried.
    if (QCoreApplication::instance()) {
        const QDir binary(QCoreApplication::applicationDirPath());
        candidates.append(QDir::cleanPath(binary.filePath(QStringLiteral(QUILLORA_MODULE_DIR_FROM_BIN "/") + fileName)));
        candidates.append(binary.filePath(fileName));
    }
    candidates.append(QDir(QStringLiteral(QUILLORA_MODULE_BUILD_DIR)).filePath(fileName));
    // When the program runs from the build folder, two entries can be the same path; a failed load
    // would otherwise be tried and reported twice.
    candidates.removeDuplicates();
    return candidates;
}
