/*
 * Forwards popup calls to one window, created with the handle and removed with it. The window is
 * held through a QPointer, so if it is destroyed earlier the commands do nothing and the queries
 * answer false or an empty rectangle.
 */
#include "shell/TranslationPopupHandle.h"

#include "windows/popup/TranslationPopupWindow.h"

TranslationPopupHandle::TranslationPopupHandle() : m_window(new TranslationPopupWindow())
{
}

TranslationPopupHandle::~TranslationPopupHandle()
{
    // Closing takes the popup off the screen at once; the deletion waits for the event loop, so
    // the handle may be destroyed from within one of the window's own handlers.
    if (m_window) {
        m_window->close();
        m_window->deleteLater();
    }
}

void TranslationPopupHandle::showPopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                                       const QRectF &selection)
{
    if (m_window)
        m_window->showPopup(state, screen, selection);
}

void TranslationPopupHandle::updatePopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                                         const QRectF &selection)
{
    if (m_window)
        m_window->updatePopup(state, screen, selection);
}

void TranslationPopupHandle::setAutoCopied(bool autoCopied)
{
    if (m_window)
        m_window->setAutoCopied(autoCopied);
}

void TranslationPopupHandle::closePopup()
{
    if (m_window)
        m_window->close();
}

bool TranslationPopupHandle::isPopupVisible() const
{
    return m_window && m_window->isVisible();
}

QRectF TranslationPopupHandle::popupFrame() const
{
    // What the user sees: the card, not the transparent room around it.
    return m_window ? m_window->cardFrame() : QRectF();
}
