#pragma once

#include <QWidget>

#include <functional>

class AppSettings;
class GlobalShortcuts;
class QAbstractButton;
class ShortcutRecorder;

// The drag-translate trigger: the recorder of the "dragTranslate" shortcut and the "Ctrl+C+C" chip. With the mode
// "custom" the recorder takes input; with any other mode it is dimmed, takes no input, and a click on it chooses
// "custom" again. A click on the chip chooses "doubleCopy". Each choice is written and then applied at once.
class DragTriggerRow : public QWidget {
    Q_OBJECT
public:
    DragTriggerRow(AppSettings &settings, GlobalShortcuts &shortcuts, std::function<void()> applyDragTranslateMode,
                   QWidget *parent = nullptr);

    // Writes the mode, then applies it; on every call, also when the mode is already stored.
    void setDragTranslateMode(const QString &mode);

    ShortcutRecorder *recorder() const { return m_recorder; }
    QAbstractButton *chip() const { return m_chip; }
    QWidget *cover() const { return m_cover; }
    bool isRecorderDimmed() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    AppSettings &m_settings;
    std::function<void()> m_apply;
    ShortcutRecorder *m_recorder = nullptr;
    QWidget *m_cover = nullptr;
    QAbstractButton *m_chip = nullptr;
};
