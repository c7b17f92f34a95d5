/*
 * Turns popup calls into text and plain state without making a window: show, update and close
 * append to one ordered list, while the latest state, selection and visibility are overwritten.
 */
#pragma once

#include "shell/RequestPopup.h"

#include <QStringList>

// A popup that records what a request asked of it ("show:recognizing", "update:completed", "close").
class RecordingPopup : public RequestPopup {
public:
    void showPopup(const TranslationState &state, const std::optional<ScreenRef> &, const QRectF &selection) override
    {
        calls << QStringLiteral("show:") + state.debugName();
        lastState = state;
        lastSelection = selection;
        visible = true;
    }
    void updatePopup(const TranslationState &state, const std::optional<ScreenRef> &, const QRectF &selection) override
    {
        // The suffix appears when setAutoCopied(true) came before this update. The flag stays set
        // until it is changed, so later updates carry it too.
        calls << QStringLiteral("update:") + state.debugName() + (autoCopied ? QStringLiteral("+copied") : QString());
        lastState = state;
        lastSelection = selection;
        visible = true;
    }
    void setAutoCopied(bool copied) override { autoCopied = copied; }
    void closePopup() override
    {
        calls << QStringLiteral("close");
        // The last state and selection are kept, so they can still be checked after closing.
        visible = false;
    }
    bool isPopupVisible() const override { return visible; }
    QRectF popupFrame() const override { return frame; }

    QStringList calls;
    TranslationState lastState;
    QRectF lastSelection;
    bool autoCopied = false;
    bool visible = false;
    QRectF frame{100, 100, 300, 100};
};
