#pragma once

#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class HistoryRowView;
class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class TranslationHistoryManager;

// The content of the history window: a header with the title and "Delete All", then the newest 50 entries
// (newest first), one of which may be expanded, or an empty state. Entries are copied and deleted from their
// context menus; "Delete All" asks first. The list follows the history as it changes while the window is open,
// and the relative times are written again every few seconds. Main thread only.
class HistoryView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRecordLimit = 50;
    static constexpr int kMinimumWidth = 500;
    static constexpr int kIdealWidth = 600;
    static constexpr int kMaximumWidth = 800;
    static constexpr int kMinimumHeight = 400;
    static constexpr int kIdealHeight = 500;
    static constexpr int kMaximumHeight = 700;
    static constexpr int kExpansionAnimationMs = 200;
    static constexpr int kTimeRefreshMs = 15000;

    // `historyManager` is not owned and must outlive the view. `initialExpandedID` is expanded when the view is
    // first shown, if it is among the listed entries.
    HistoryView(TranslationHistoryManager *historyManager, std::optional<QUuid> initialExpandedID,
                QWidget *parent = nullptr);
    ~HistoryView() override;

    std::optional<QUuid> expandedRecordID() const { return m_expandedRecordID; }
    bool isShowingDeleteAllConfirm() const { return m_showingDeleteAllConfirm; }

    // A tap on the entry's row: collapses it when it is the expanded one, else expands it (and collapses the
    // other), animated unless the desktop reduces motion.
    void toggleExpansion(const QUuid &recordID);
    // Deletes the one entry from the store, saves and reloads the list; an id no longer listed does nothing.
    void deleteRecord(const QUuid &recordID);
    // Clears the clipboard and puts `text` on it as plain text.
    static void copyToPasteboard(const QString &text);

    // Opens the entry's context menu at `globalPos` and returns it (it deletes itself when closed).
    QMenu *showContextMenu(const QUuid &recordID, const QPoint &globalPos);

    QPushButton *deleteAllButton() const { return m_deleteAll; }
    // The open confirmation, or nullptr.
    QMessageBox *deleteAllConfirmation() const { return m_confirmation; }
    // The rows, in list order (newest first).
    QList<HistoryRowView *> rows() const;
    // The empty state (shown only while the history is empty).
    QWidget *emptyState() const { return m_emptyState; }
    QScrollArea *list() const { return m_list; }
    // Everything the view shows, at most kMaximumWidth x kMaximumHeight and centred in a larger view.
    QWidget *content() const { return m_content; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildHeader(QVBoxLayout *layout);
    void buildEmptyState();
    void showDeleteAllConfirmation();
    void updateList();
    void applyExpansion(bool animated);
    void animateHeight(HistoryRowView *row, int from);
    void refreshTimes();
    HistoryRowView *rowFor(const QUuid &recordID) const;

    TranslationHistoryManager *m_historyManager;
    const std::optional<QUuid> m_initialExpandedID;
    std::optional<QUuid> m_expandedRecordID;
    bool m_showingDeleteAllConfirm = false;
    bool m_appeared = false;

    QPushButton *m_deleteAll = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_list = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_emptyState = nullptr;
    QPointer<QMessageBox> m_confirmation;
    QTimer *m_timeRefresh = nullptr;
    QList<HistoryRowView *> m_rows;
};
