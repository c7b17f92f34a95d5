#include "screens/settings/SettingsState.h"

SettingsState::SettingsState(bool launchAtLogin, QObject *parent) : QObject(parent), m_launchAtLogin(launchAtLogin) {}

// Returns true when the field was written. Both arguments must share one type T, which needs ==.
// Two empty optionals are equal, while an empty optional and one holding an empty string differ,
// so that step does notify.
template <typename T>
bool SettingsState::assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The variadic tail is the field's own signal, semicolon included; left out, only `changed` goes
// out. Type must not contain a bare comma, or the preprocessor would split it into two arguments.
#define QUILLORA_STATE_SETTER(Setter, Type, field, ...)                                                             \
    void SettingsState::Setter(Type value)                                                                          \
    {                                                                                                               \
        if (!assign(field, value))                                                                                  \
            return;                                                                                                 \
        __VA_ARGS__                                                                                                 \
        Q_EMIT changed();                                                                                           \
    }

QUILLORA_STATE_SETTER(setShowDownloadAlert, bool, m_showDownloadAlert, Q_EMIT showDownloadAlertChanged();)
QUILLORA_STATE_SETTER(setPendingDownloadCode, const std::optional<QString> &, m_pendingDownloadCode)
QUILLORA_STATE_SETTER(setLaunchAtLogin, bool, m_launchAtLogin, Q_EMIT launchAtLoginChanged();)
QUILLORA_STATE_SETTER(setDownloading, bool, m_isDownloading, Q_EMIT downloadingChanged();)
QUILLORA_STATE_SETTER(setDownloadStartTime, const std::optional<QDateTime> &, m_downloadStartTime)
QUILLORA_STATE_SETTER(setShowRemoveFontAlert, bool, m_showRemoveFontAlert, Q_EMIT showRemoveFontAlertChanged();)
QUILLORA_STATE_SETTER(setFontToRemove, const std::optional<QString> &, m_fontToRemove)
QUILLORA_STATE_SETTER(setShowFontError, bool, m_showFontError, Q_EMIT showFontErrorChanged();)
QUILLORA_STATE_SETTER(setFontErrorMessage, const QString &, m_fontErrorMessage)
QUILLORA_STATE_SETTER(setFontErrorDetail, const QString &, m_fontErrorDetail)
QUILLORA_STATE_SETTER(setPreviousFontName, const QString &, m_previousFontName)
QUILLORA_STATE_SETTER(setDownloadingFont, bool, m_isDownloadingFont, Q_EMIT downloadingFontChanged();)
QUILLORA_STATE_SETTER(setShowFontDownloadConfirm, bool, m_showFontDownloadConfirm,
                      Q_EMIT showFontDownloadConfirmChanged();)
QUILLORA_STATE_SETTER(setPendingCatalogFont, const std::optional<CatalogFont> &, m_pendingCatalogFont)
QUILLORA_STATE_SETTER(setAzureRegionInput, const QString &, m_azureRegionInput, Q_EMIT azureRegionInputChanged();)

#undef QUILLORA_STATE_SETTER
