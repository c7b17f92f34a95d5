#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class GlobalShortcuts;
class QObject;

// Keeps the "dragTranslate" shortcut in line with the drag-translate trigger mode: any mode but "doubleCopy"
// enables it with exactly one key-up action (the drag starter), however often the mode is applied or switched;
// "doubleCopy" disables it.
class DragTranslateShortcut {
public:
    DragTranslateShortcut(GlobalShortcuts &shortcuts, QObject *context, std::function<void()> startDrag);

    void apply(const QString &dragTranslateMode);

private:
    GlobalShortcuts &m_shortcuts;
    QPointer<QObject> m_context;
    std::function<void()> m_startDrag;
    int m_actionId = 0;
};
