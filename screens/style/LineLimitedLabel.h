#pragma once

#include <QLabel>
#include <QString>

// A plain-text label that wraps its text and shows at most `maxLines` lines (0: no limit); the last shown line
// ends in "…" when text is left out. Line feeds in the text break lines; with a limit of one line they count as
// spaces. The full text stays available as fullText().
class LineLimitedLabel : public QLabel {
    Q_OBJECT

public:
    explicit LineLimitedLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    const QString &fullText() const { return m_fullText; }
    int maxLines() const { return m_maxLines; }
    // Whether text is left out at the current width.
    bool isElided() const { return m_elided; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as shown within `width` pixels, and whether it is shortened.
    static QString shownText(const QString &text, int maxLines, const QFont &font, int width, bool *elided = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    int shownLineCount(int width) const;

    QString m_fullText;
    int m_maxLines;
    bool m_elided = false;
};
