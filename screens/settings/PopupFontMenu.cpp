/*
 * Builds the font menu in two steps: popupFontMenuContent() turns the installed and catalogue
 * lists into plain rows, and fillPopupFontMenu() puts those rows into a combo box. The first step
 * touches no widget, so its result can be compared row by row. The font id travels as the row's
 * tag and ends up as the item data by which a caller finds or reads the selection.
 */
#include "screens/settings/PopupFontMenu.h"

#include "core/fonts/FontCatalog.h"
#include "core/settings/UiLanguage.h"
#include "platform/icons/SymbolIcon.h"

#include <QComboBox>

#include <algorithm>

namespace {

PopupFontMenuRow installedFontMenuRow(const InstalledFont &font)
{
    return {false, font.displayName, QString(), font.id};
}

PopupFontMenuRow catalogFontMenuRow(const CatalogFont &font, const QList<InstalledFont> &installed)
{
    // The two lists are matched by id alone; a match swaps the download arrow and the size for a
    // check mark.
    const bool isInstalled = std::any_of(installed.begin(), installed.end(),
                                         [&](const InstalledFont &f) { return f.id == font.id; });
    if (isInstalled)
        return {false, font.name, QStringLiteral("checkmark.circle.fill"), font.id};
    return {false, font.name + QStringLiteral(" (") + FontCatalog::sizeText(font.sizeBytes) + QLatin1Char(')'),
            QStringLiteral("arrow.down.circle"), font.id};
}

const PopupFontMenuRow kSeparator{true, QString(), QString(), QString()};

} // namespace

QList<PopupFontMenuRow> popupFontMenuContent(const QList<InstalledFont> &installed, const QList<CatalogFont> &catalog)
{
    QList<PopupFontMenuRow> rows;
    rows.append({false, localized(QStringLiteral("System Default"), QStringLiteral("시스템 기본")), QString(),
                 QStringLiteral("system")});
    rows.append(kSeparator);
    // The group loops take bundled and imported fonts only; a font from another source is shown
    // through its catalogue entry.
    for (const InstalledFont &font : installed) {
        if (font.source == FontSource::Bundled)
            rows.append(installedFontMenuRow(font));
    }
    if (!catalog.isEmpty()) {
        rows.append(kSeparator);
        for (const CatalogFont &font : catalog)
            rows.append(catalogFontMenuRow(font, installed));
    }
    // Looked up before the separator is added, so that the menu does not end in a separator with
    // nothing below it.
    const bool anyImported = std::any_of(installed.begin(), installed.end(),
                                         [](const InstalledFont &f) { return f.source == FontSource::Imported; });
    if (anyImported) {
        rows.append(kSeparator);
        for (const InstalledFont &font : installed) {
            if (font.source == FontSource::Imported)
                rows.append(installedFontMenuRow(font));
        }
    }
    return rows;
}

void fillPopupFontMenu(QComboBox *menu, const QList<PopupFontMenuRow> &rows)
{
    // Clearing and refilling moves the combo box's current index, so the caller blocks signals if
    // needed and selects the wanted row afterwards.
    menu->clear();
    for (const PopupFontMenuRow &row : rows) {
        if (row.separator) {
            // A separator takes up an index of its own but carries no tag.
            menu->insertSeparator(menu->count());
            continue;
        }
        QIcon icon;
        if (row.symbol == QLatin1String("checkmark.circle.fill"))
            icon = symbolIcon(row.symbol, QColor(0x28, 0xa7, 0x45));
        else if (!row.symbol.isEmpty())
            icon = symbolIcon(row.symbol);
        menu->addItem(icon, row.text, row.tag);
    }
}
