#include "TesseractCommand.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace bench {

namespace {

QProcess *start(const QString &path, const QString &language)
{
    auto *process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process->setProcessEnvironment(environment);
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QStringLiteral("tesseract"), {path, QStringLiteral("-"), QStringLiteral("-l"), language,
                                                 QStringLiteral("--psm"), QStringLiteral("6")});
    return process;
}

QString finish(QProcess *process)
{
    process->waitForFinished(180000);
    const QString text = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0
                             ? QString::fromUtf8(process->readAllStandardOutput()).trimmed()
                             : QString();
    delete process;
    return text;
}

} // namespace

QString TesseractCommand::read(const QImage &image, const QString &language)
{
    return readAll({{image, language}}, 1).front();
}

std::vector<QString> TesseractCommand::readAll(const std::vector<Job> &jobs, int parallel)
{
    QTemporaryDir dir;
    std::vector<QString> texts(jobs.size());
    std::vector<std::pair<size_t, QProcess *>> running;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(i));
        if (jobs[i].image.isNull() || !jobs[i].image.save(path))
            continue;
        running.emplace_back(i, start(path, jobs[i].language));
        if (int(running.size()) >= parallel) {
            texts[running.front().first] = finish(running.front().second);
            running.erase(running.begin());
        }
    }
    for (auto &[index, process] : running)
        texts[index] = finish(process);
    return texts;
}

QString TesseractCommand::modelFor(const QString &languageCode)
{
    static const QHash<QString, QString> own{
        {QStringLiteral("en"), QStringLiteral("eng")},     {QStringLiteral("ko"), QStringLiteral("kor")},
        {QStringLiteral("ja"), QStringLiteral("jpn")},     {QStringLiteral("zh-Hans"), QStringLiteral("chi_sim")},
        {QStringLiteral("zh-Hant"), QStringLiteral("chi_tra")}, {QStringLiteral("ar"), QStringLiteral("ara")},
        {QStringLiteral("hi"), QStringLiteral("hin")},     {QStringLiteral("th"), QStringLiteral("tha")},
        {QStringLiteral("ru"), QStringLiteral("Cyrillic")}, {QStringLiteral("uk"), QStringLiteral("Cyrillic")},
        {QStringLiteral("vi"), QStringLiteral("Vietnamese")},
    };
    return own.value(languageCode, QStringLiteral("Latin"));
}

} // namespace bench
