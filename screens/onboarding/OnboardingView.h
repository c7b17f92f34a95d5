#pragma once

#include "core/languagepacks/LanguagePackManager.h"
#include "core/permissions/PermissionChecking.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class OnboardingStepDots;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ShortcutRecorder;

// The first-run wizard, 480 x 420: the screen-capture step, the capture-shortcut step and the target-language step
// with the install of its on-device pack. "Next" and "←" move between the steps (Return and Escape from anywhere
// in the window); finishing stores the target language, marks onboarding as completed and runs `onComplete`.
// Closing the window instead writes nothing. Texts follow the interface language read when the view is built.
class OnboardingView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(QString selectedTargetCode READ selectedTargetCode NOTIFY selectedTargetCodeChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(bool downloadCompleted READ downloadCompleted NOTIFY downloadCompletedChanged)

public:
    // `permissionChecker` answers, when the view first comes on screen, whether capture is already allowed (the
    // wizard then opens on the shortcut step).
    OnboardingView(std::unique_ptr<PermissionChecking> permissionChecker, std::function<void()> onComplete,
                   QWidget *parent = nullptr);
    ~OnboardingView() override;

    int currentStep() const { return m_currentStep; }
    QString selectedTargetCode() const { return m_selectedTargetCode; }
    bool isDownloading() const { return m_isDownloading; }
    // An install of the selected language ended with its pack installed.
    bool downloadCompleted() const;
    QDateTime downloadStartTime() const { return m_downloadStartTime; }
    LanguagePackManager *packManager() const { return m_packManager; }
    ShortcutRecorder *shortcutRecorder() const { return m_recorder; }

Q_SIGNALS:
    void currentStepChanged();
    void selectedTargetCodeChanged();
    void isDownloadingChanged();
    void downloadCompletedChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPermissionStep();
    QWidget *buildShortcutStep();
    QWidget *buildLanguageStep();
    QWidget *buildStatusArea(QWidget *parent);
    void buildButtonRow(QVBoxLayout *root);

    void setCurrentStep(int step);
    void goBack();
    void triggerDefaultAction();
    void selectTargetLanguage(const QString &code);
    void openScreenRecordingPaneFromWizard();
    void startLanguagePackDownload();
    void finishOnboarding();
    std::optional<LanguagePackManager::LanguageStatus> selectedPackStatus() const;

    // Brings every control in line with the state (the step, the pack states, the install).
    void rebuild();
    void updateElapsedTime();

    std::unique_ptr<PermissionChecking> m_permissionChecker;
    std::function<void()> m_onComplete;
    LanguagePackManager *m_packManager; // child

    int m_currentStep = 0;
    QString m_selectedTargetCode;
    bool m_isDownloading = false;
    QString m_completedCode; // the language whose install ended installed; empty before
    QDateTime m_downloadStartTime;
    QString m_installError;     // why the last install failed, for m_installErrorCode
    QString m_installErrorCode;
    bool m_appeared = false;
    bool m_captureAllowed = false;

    OnboardingStepDots *m_dots = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_permissionNote = nullptr;
    ShortcutRecorder *m_recorder = nullptr;
    QWidget *m_automaticLanguage = nullptr;
    QLabel *m_automaticLanguageLine = nullptr;
    QWidget *m_languageChoice = nullptr;
    QComboBox *m_targetPicker = nullptr;
    QWidget *m_downloading = nullptr;
    QLabel *m_elapsedTime = nullptr;
    QWidget *m_installed = nullptr;
    QWidget *m_notInstalled = nullptr;
    QWidget *m_noOnDevicePack = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_installErrorLabel = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_getStarted = nullptr;
    QPushButton *m_downloadLater = nullptr;
    QPushButton *m_download = nullptr;
    QTimer m_elapsedTimer;
};
