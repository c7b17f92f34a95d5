#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where a catalogue font may be downloaded from: an absolute https address (plain http only to this computer)
// with a host and a path that ends in a plain file name (not empty, not hidden, no folder part of its own). An
// address ending in "/" would otherwise name the fonts folder itself as the target. Nothing when it is not such
// an address.
std::optional<QUrl> fontDownloadUrl(const QString &text);

// The file name a download from `url` gets in the fonts folder.
QString fontDownloadFileName(const QUrl &url);
