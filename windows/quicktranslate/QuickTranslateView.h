#pragma once

#include "async/TaskHandle.h"
#include "windows/quicktranslate/QuickTranslateServices.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class PopupCard;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;
class ScreenReaderAnnouncer;
class TranslationCoordinator;

// The content of the quick-translate panel: a card with the source and target pickers and the swap button, an
// editor for the text, the result of the panel's coordinator and a footer with the key hint (or "Copied").
// The language choice is the view's own: read from the settings when the view is made, never written back.
// A finished request is recorded in the history, a completed one also sends "quickTranslateCompleted" and is
// copied when automatic copying is on. Main thread only.
class QuickTranslateView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool didCopyResult READ didCopyResult NOTIFY didCopyResultChanged)

public:
    static constexpr int kCopyFeedbackMs = 400;
    static constexpr int kFooterAnimationMs = 200;

    QuickTranslateView(TranslationCoordinator *coordinator, QuickTranslateServices services,
                       QWidget *parent = nullptr);
    ~QuickTranslateView() override;

    // Return: translates the editor's text, trimmed at both ends; blank text changes nothing. A text past the
    // panel's bound (QuickTranslateLimits) is not sent: the result area says so until the next state. A paste
    // or drop past the bound leaves the editor as it was and says so too.
    void quickTranslateSubmit();
    // Ctrl+Shift+C: copies a completed translation; otherwise nothing.
    void copyQuickTranslateResult();
    // Ctrl+/ and the swap button: exchanges the languages (not while the source is "auto"); a completed
    // translation moves into the editor and the result goes back to idle. Starts no request.
    void swapQuickTranslateLanguages();

    QString inputText() const;
    QString sourceLanguageCode() const { return m_sourceLanguageCode; }
    QString targetLanguageCode() const { return m_targetLanguageCode; }
    bool didCopyResult() const { return m_didCopyResult; }
    // The time "Copied" still shows, in ms: -1 when it does not.
    int copyFeedbackRemainingMs() const { return m_copyFeedbackTimer.remainingTime(); }
    bool isWatching() const { return !m_autoCopyTask.isNull(); }

    QPlainTextEdit *editor() const { return m_editor; }
    QComboBox *sourcePicker() const { return m_sourcePicker; }
    QComboBox *targetPicker() const { return m_targetPicker; }
    QToolButton *swapButton() const { return m_swapButton; }
    QWidget *resultArea() const { return m_resultArea; }
    QWidget *footer() const { return m_footer; }
    PopupCard *card() const { return m_card; }
    // Speaks "Translating...", the translation or the failure message as the result area comes to show it.
    ScreenReaderAnnouncer *announcer() const { return m_announcer; }

Q_SIGNALS:
    void didCopyResultChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildLanguageBar(QVBoxLayout *column);
    void buildWorkArea(QVBoxLayout *column);
    void buildFooter(QVBoxLayout *column);
    void rebuildResult();
    // Shows `message` in the result area in place of the state, until the coordinator's state changes.
    void showNotice(const QString &message);
    void rebuildFooter();
    void applyFonts();
    void selectCodes();
    void setSourceLanguageCode(const QString &code);
    void setTargetLanguageCode(const QString &code);
    void cancelAutoCopyTask();
    void watchState(const TaskHandle &task, const QString &requestText);
    void showQuickCopyFeedback();
    void setDidCopyResult(bool didCopy);

    TranslationCoordinator *m_coordinator;
    QuickTranslateServices m_services;
    QString m_sourceLanguageCode;
    QString m_targetLanguageCode;
    bool m_didCopyResult = false;
    bool m_footerStale = false;
    QString m_notice;
    TaskHandle m_autoCopyTask;
    QTimer m_copyFeedbackTimer;

    PopupCard *m_card = nullptr;
    ScreenReaderAnnouncer *m_announcer = nullptr;
    QComboBox *m_sourcePicker = nullptr;
    QComboBox *m_targetPicker = nullptr;
    QToolButton *m_swapButton = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QWidget *m_resultArea = nullptr;
    QWidget *m_footer = nullptr;
};
