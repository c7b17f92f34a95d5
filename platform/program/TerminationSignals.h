#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT turned into a signal of the event loop, so that the program can end the way its "Quit"
// command does. The handler only writes the signal number to a pipe; everything else runs on the main thread.
// One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    // `name`: "SIGTERM" or "SIGINT".
    void received(const QString &name);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
