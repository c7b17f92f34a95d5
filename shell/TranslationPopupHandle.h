/*
 * Declares the adapter that lets code written against RequestPopup drive a real popup window
 * without knowing its class.
 */
#pragma once

#include "shell/RequestPopup.h"

#include "windows/popup/PopupResizeGrip.h"
#include "windows/popup/TranslationPopupView.h"
#include "windows/popup/TranslationPopupWindow.h"

#include <QPointer>

// A request's popup over the program's popup window. The window goes when the handle does.
class TranslationPopupHandle final : public RequestPopup {
public:
    TranslationPopupHandle();
    ~TranslationPopupHandle() override;

    void showPopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                   const QRectF &selection) override;
    void updatePopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                     const QRectF &selection) override;
    void setAutoCopied(bool autoCopied) override;
    void closePopup() override;
    bool isPopupVisible() const override;
    QRectF popupFrame() const override;

    // Null once the window has been destroyed; the handle keeps ownership.
    TranslationPopupWindow *window() const { return m_window; }

private:
    // Owned, though a QPointer does not delete: the destructor does that. It turns null by itself
    // if the window goes first.
    QPointer<TranslationPopupWindow> m_window;
};
