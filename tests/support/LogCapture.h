#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects log messages of the program's categories while it lives ("category|level|text" per line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &fragment) const;
    void clear();

private:
    QtMessageHandler m_previous;
};
