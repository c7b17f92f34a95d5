#pragma once

#include <QPlainTextEdit>

// The quick-translate panel's editor: a plain-text editor that refuses a paste or a drop that would take it past
// the panel's bound (QuickTranslateLimits) before laying out a character of it, so that a huge paste neither
// freezes the panel nor is sent; it keeps what it held and tells why.
class QuickTranslateEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit QuickTranslateEditor(QWidget *parent = nullptr);

Q_SIGNALS:
    // A paste or drop of `characters` characters was refused.
    void insertRefused(qsizetype characters);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
