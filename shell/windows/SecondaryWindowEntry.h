#pragma once

#include "shell/windows/SecondaryViewContext.h"
#include "shell/windows/SecondaryWindow.h"

#include <QSize>
#include <QString>

class QWidget;

// How each secondary window is made: its title in both interface languages, its content size (empty: the
// content's own size), whether it can be minimized and resized, and the function that makes its view.
struct SecondaryWindowEntry {
    SecondaryWindow kind;
    const char *englishTitle;
    const char *koreanTitle;
    QSize contentSize;
    bool minimizable;
    bool resizable;
    QWidget *(*makeView)(const SecondaryViewContext &context);

    // The title by the interface language now.
    QString title() const;
};

const SecondaryWindowEntry &secondaryWindowEntry(SecondaryWindow kind);
