#pragma once

#include <QWidget>

class QCheckBox;

// A switch whose label is a title with a caption beneath it, in the caption font and the secondary colour.
class CaptionedToggle : public QWidget {
    Q_OBJECT
public:
    CaptionedToggle(const QString &title, const QString &caption, QWidget *parent = nullptr);
    QCheckBox *toggle() const { return m_toggle; }

private:
    QCheckBox *m_toggle = nullptr;
};
