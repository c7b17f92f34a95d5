#pragma once

#include "core/fonts/FontSource.h"

#include <QMetaType>
#include <QString>

// A font the popup can use, registered for this process.
struct InstalledFont {
    QString id;             // the value the setting popupFontName stores; unique among the installed fonts
    QString displayName;    // what the settings window shows
    QString postScriptName; // used to find the face
    FontSource source = FontSource::Bundled;
    QString filePath;       // the registered file (absolute)

    bool operator==(const InstalledFont &other) const = default;
};

Q_DECLARE_METATYPE(InstalledFont)
