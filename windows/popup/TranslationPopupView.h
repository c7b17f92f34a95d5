#pragma once

#include "core/pipeline/TranslationState.h"

#include <QHash>
#include <QWidget>

class PopupCard;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QShortcut;
class QSpacerItem;
class QTextEdit;
class ScreenReaderAnnouncer;
class QVBoxLayout;

// The content of the result popup: a card showing one pipeline state with its actions (show the original, copy
// the translation, close, open the settings). The popup window sizes and moves itself; this view fills whatever
// it is given and scrolls long texts inside the card. Outside text is shown as plain text only.
class TranslationPopupView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool showingOriginal READ isShowingOriginal NOTIFY originalToggled)
    Q_PROPERTY(bool didCopy READ didCopy NOTIFY didCopyChanged)

public:
    explicit TranslationPopupView(QWidget *parent = nullptr);

    // The inputs, refreshed by the window at every show and update; the view's own state (the copy feedback and
    // whether the original is shown) survives a refresh.
    void setState(const TranslationState &state);
    const TranslationState &state() const { return m_state; }
    // The translation was copied automatically: a change from false to true shows the copy feedback for 1 s.
    void setAutoCopied(bool autoCopied);
    bool autoCopied() const { return m_autoCopied; }
    // Whether "Open Settings" may be offered at all.
    void setOpenSettingsAvailable(bool available);

    bool isShowingOriginal() const { return m_showingOriginal; }
    bool didCopy() const { return m_didCopy; }
    // Back to the start of a new request: original hidden, no copy feedback.
    void resetLocalState();

    PopupCard *card() const { return m_card; }
    // Speaks each state the card comes to show: its progress text, the translation or the failure message.
    ScreenReaderAnnouncer *announcer() const { return m_announcer; }

    // The height the card takes besides its content: its padding, the button row and the spacing above it, as
    // laid out now.
    double contentOverhead() const;
    // The height the original-text block adds besides its text: the spacing above it, its divider and header
    // and their spacing, as laid out now (the fixed allowance before a result is built).
    double originalHeaderAllowance() const;
    // The height the low-confidence notice takes above the translation with its spacing, 0 without it.
    double lowConfidenceAllowance() const;

    static constexpr int kCopyFeedbackMs = 500;
    static constexpr int kAutoCopyFeedbackMs = 1000;
    static constexpr int kAnimationMs = 200;

Q_SIGNALS:
    void copyRequested(const QString &text);
    void closeRequested();
    void originalToggled(bool shown);
    void openSettingsRequested();
    void didCopyChanged();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void buildProgress(const QString &text);
    void buildResult(const TranslationResult &result);
    void buildFailure(const QString &message);
    void updateButtons();
    void setDidCopy(bool didCopy);
    void copyTranslation();
    void setShowingOriginal(bool shown);
    void showOriginalBlock(bool shown, bool animated);
    void applyFonts();
    void updateTextStretch();
    void updateScrollBar(QTextEdit *area);
    // PopupText::measuredHeight of the translation (0) or the original (1), remembered per width and font.
    double measuredHeight(int which, const QString &text, const QFont &font, double width) const;
    double bodySize() const;

    TranslationState m_state;
    QString m_builtLanguage;
    bool m_built = false;
    bool m_autoCopied = false;
    bool m_openSettingsAvailable = false;
    bool m_showingOriginal = false;
    bool m_didCopy = false;

    QVBoxLayout *m_outer = nullptr;
    QSpacerItem *m_topSpace = nullptr;
    QSpacerItem *m_bottomSpace = nullptr;
    PopupCard *m_card = nullptr;
    ScreenReaderAnnouncer *m_announcer = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_originalBlock = nullptr;
    QTextEdit *m_translationArea = nullptr;
    QTextEdit *m_originalArea = nullptr;
    QCheckBox *m_showOriginal = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_close = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    mutable QHash<QString, double> m_measured;
    QShortcut *m_copyShortcut = nullptr;
};
