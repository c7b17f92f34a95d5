#pragma once

#include "TextStyle.h"

#include <QImage>
#include <QStringList>

namespace bench {

// `lines` as an interface draws them: `style`'s ink on its background, a 12 px margin, the font's own line spacing,
// anti-aliased as on the screen. With an `icon`, it stands at the top-left and the text starts 12 px to its right,
// as in a message dialog.
QImage styledText(const QStringList &lines, const TextStyle &style, const QImage &icon = QImage());

// The widget style's standard icon (information, warning, ...) at `size` pixels.
QImage standardIcon(int standardPixmap, int size);

} // namespace bench
