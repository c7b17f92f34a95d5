#pragma once

#include "core/pipeline/TranslationState.h"
#include "platform/screens/ScreenRef.h"

#include <QRectF>

#include <optional>

// What a request needs of its result popup. The program's popup window stands behind it; tests use a recorder.
class RequestPopup {
public:
    virtual ~RequestPopup() = default;

    // `selection` is in the coordinates of `screen` (top-left origin, y down).
    virtual void showPopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                           const QRectF &selection) = 0;
    virtual void updatePopup(const TranslationState &state, const std::optional<ScreenRef> &screen,
                             const QRectF &selection) = 0;
    virtual void setAutoCopied(bool autoCopied) = 0;
    virtual void closePopup() = 0;
    virtual bool isPopupVisible() const = 0;
    // The visible frame in global coordinates (a click outside it closes the popup).
    virtual QRectF popupFrame() const = 0;
};
