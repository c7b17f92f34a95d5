#pragma once

#include "platform/fonts/FontFace.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <optional>

// Font files registered for this process only (nothing is installed for the user or the system), and the
// lookups Qt lacks: a font file's PostScript name and the face behind a PostScript name. fontconfig sees the
// system's fonts and the files registered here alike.
namespace ApplicationFonts {

// Registers the file for this process. A file this process already registered counts as registered.
// Gives the failure's text when the file cannot be used as a font.
std::optional<QString> registerFile(const QString &path);
// Drops a registration made by registerFile; a file that is not registered is ignored.
void unregisterFile(const QString &path);

// Whether `bytes` are a TrueType or OpenType font or a collection of them (by their signature) whose first face
// FreeType loads and fontconfig can describe, as registration needs. Safe on any thread.
bool isUsableFontData(const QByteArray &bytes);

// The PostScript name of the first face in the file, or nothing when the file has no usable face or no name.
std::optional<QString> postScriptNameOfFile(const QString &path);

// The face whose PostScript name is exactly `postScriptName`, among the system's and the registered fonts.
std::optional<FontFace> faceForPostScriptName(const QString &postScriptName);
// Whether Qt knows a font family of exactly this name.
bool hasFamily(const QString &family);

// Fonts whose text is `pixelSize` device-independent pixels tall (point size = pixels * 72 / logical DPI).
QFont fontForFace(const FontFace &face, double pixelSize);
QFont fontForFamily(const QString &family, double pixelSize);
QFont systemFont(double pixelSize);
double pointSizeForPixels(double pixelSize);

} // namespace ApplicationFonts
