#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One downloadable font of the shipped catalogue.
struct CatalogFont {
    QString id;          // the id of the font once installed (the value popupFontName stores)
    QString name;        // shown by the settings window; the installed font's display name
    QString description; // carried, not used
    qint64 sizeBytes = 0;
    QString url;         // where the file is downloaded from
    QString license;     // carried, not used
    QStringList coverage; // carried, not used

    bool operator==(const CatalogFont &other) const = default;
};

Q_DECLARE_METATYPE(CatalogFont)
