#pragma once

#include "core/fonts/CatalogFont.h"
#include "core/fonts/InstalledFont.h"

#include <QList>
#include <QString>

class QComboBox;

// The rows of the popup-font menu: "System Default", a separator, the shipped fonts, then (when there are any) a
// separator and the catalogue fonts, then a separator and the imported fonts. A downloaded font has no row of its
// own: its catalogue row carries a check mark. Every row's tag is the value popupFontName stores.
struct PopupFontMenuRow {
    bool separator = false;
    QString text;
    QString symbol; // "checkmark.circle.fill", "arrow.down.circle" or none
    QString tag;

    bool operator==(const PopupFontMenuRow &other) const = default;
};

QList<PopupFontMenuRow> popupFontMenuContent(const QList<InstalledFont> &installed, const QList<CatalogFont> &catalog);

// Fills `menu` with the rows (icons in the palette's colours, the check mark green), the tag as the item data.
void fillPopupFontMenu(QComboBox *menu, const QList<PopupFontMenuRow> &rows);
