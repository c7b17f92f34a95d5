#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// The API-key row of one cloud engine. Saved face (a key is stored): the saved label and "Clear". Entry face: a
// masked key field, the region field when the owner gives one, "OK" (enabled while the key field is not empty) and
// the link to the engine setup guide. The row only hands the typed key to `onSave`, exactly as typed, and forgets
// it at once; the key is never shown, logged or given to a tooltip or an accessible name. Return in a field
// submits nothing.
class APIKeySection : public QWidget {
    Q_OBJECT
public:
    struct Region {
        std::function<QString()> read;
        std::function<void(const QString &)> write;
    };

    APIKeySection(bool hasKey, std::optional<QString> savedLabel, std::function<void(const QString &key)> onSave,
                  std::function<void()> onDelete, std::optional<Region> regionInput,
                  std::function<void()> openEngineSetupGuide, QWidget *parent = nullptr);

    // Switches between the faces (the owner's has-key flag changed); the saved label may change with it.
    void setHasKey(bool hasKey, const std::optional<QString> &savedLabel);
    bool hasKey() const { return m_hasKey; }

    void submitKeyInput();

    // For tests and the accessibility tree: the parts of the entry face (null on the saved face).
    QLineEdit *keyField() const { return m_keyField; }
    QLineEdit *regionField() const { return m_regionField; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *clearButton() const { return m_clear; }

private:
    void build();

    bool m_hasKey = false;
    std::optional<QString> m_savedLabel;
    std::function<void(const QString &)> m_onSave;
    std::function<void()> m_onDelete;
    std::optional<Region> m_region;
    std::function<void()> m_openGuide;

    QWidget *m_face = nullptr;
    QLineEdit *m_keyField = nullptr;
    QLineEdit *m_regionField = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_clear = nullptr;
};
