#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A tiny Apertium data folder made by a test: "modes/NAME.mode" files, each holding a one-line shell command.
// While it lives it can be made the program's data folder (the setting), which is restored afterwards.
class ApertiumFixture {
public:
    explicit ApertiumFixture(const QMap<QString, QString> &modes = {});
    ~ApertiumFixture();
    ApertiumFixture(const ApertiumFixture &) = delete;
    ApertiumFixture &operator=(const ApertiumFixture &) = delete;

    QString path() const { return m_dir.path(); }
    void addMode(const QString &name, const QString &command);
    // Points the data-folder setting at this folder until destruction.
    void makeCurrent();

private:
    QTemporaryDir m_dir;
    bool m_current = false;
};
