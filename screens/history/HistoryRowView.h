#pragma once

#include "core/history/TranslationRecord.h"

#include <QDateTime>
#include <QPoint>
#include <QWidget>

class LineLimitedLabel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One entry of the history window: a header line (status, languages, chevron, time), then the collapsed body
// (the translation on two lines or the error on one, the source on one) or the expanded one (everything, with
// copy buttons). A click anywhere in the row that selects no text reports `tapped`; a right click reports
// `contextMenuRequested`. The row keeps a copy of its entry, which never changes.
class HistoryRowView : public QWidget {
    Q_OBJECT

public:
    HistoryRowView(const TranslationRecord &record, bool isExpanded, QWidget *parent = nullptr);

    const TranslationRecord &record() const { return m_record; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Rows alternate between two backgrounds.
    void setAlternate(bool alternate);
    // Writes the relative time again for `now`.
    void refreshTime(const QDateTime &now = QDateTime::currentDateTime());

    QLabel *timeLabel() const { return m_time; }
    QString chevronSymbol() const { return m_chevronSymbol; }
    // The translation or the error; nullptr when the entry has neither.
    LineLimitedLabel *mainLabel() const { return m_main; }
    // The source text; nullptr when it is empty.
    LineLimitedLabel *sourceLabel() const { return m_source; }
    // The expanded row's buttons; nullptr when not shown.
    QPushButton *copyTranslationButton() const { return m_copyTranslation; }
    QPushButton *copyOriginalButton() const { return m_copyOriginal; }

Q_SIGNALS:
    void tapped();
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildBody();
    void updateChevron();
    LineLimitedLabel *addText(QVBoxLayout *layout, const QString &text, int maxLines, bool selectable);
    void watchForTaps(QWidget *child);

    TranslationRecord m_record;
    bool m_expanded;
    bool m_alternate = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_chevron = nullptr;
    QLabel *m_time = nullptr;
    QString m_chevronSymbol;
    LineLimitedLabel *m_main = nullptr;
    LineLimitedLabel *m_source = nullptr;
    QPushButton *m_copyTranslation = nullptr;
    QPushButton *m_copyOriginal = nullptr;
    QPoint m_pressPosition;
    bool m_pressed = false;
};
