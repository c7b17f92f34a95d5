/*
 * Writes and reads plain text on the regular clipboard, not on X11's mouse selection; without a
 * clipboard, writing does nothing and reading gives nothing.
 */
#include "platform/selection/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Clipboard {

void writePlainText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

std::optional<QString> readPlainText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return std::nullopt;
    const QMimeData *data = clipboard->mimeData(QClipboard::Clipboard);
    // Content without text, such as a bare image, gives nothing rather than an empty string.
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

} // namespace Clipboard
