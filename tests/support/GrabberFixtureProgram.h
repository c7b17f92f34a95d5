#pragma once

#include <QProcess>
#include <QStringList>

// Another program with one focused window (tests/fixtures/grabber_fixture); it reports "ready" and each Ctrl+C
// it receives ("copy-key").
class GrabberFixtureProgram {
public:
    explicit GrabberFixtureProgram(const QStringList &args,
                                   const QString &resourceName = QStringLiteral("grabber_fixture"));
    ~GrabberFixtureProgram();
    GrabberFixtureProgram(const GrabberFixtureProgram &) = delete;
    GrabberFixtureProgram &operator=(const GrabberFixtureProgram &) = delete;

    bool waitReady();
    int copyKeys() const { return int(m_lines.count(QStringLiteral("copy-key"))); }
    const QStringList &lines() const { return m_lines; }

private:
    QProcess m_process;
    QStringList m_lines;
};
