#include "platform/fonts/ApplicationFonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>
#include <iterator>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>

namespace ApplicationFonts {

namespace {

// Qt gives an id per registration; removal needs it back.
QHash<QString, int> &registrations()
{
    static QHash<QString, int> ids;
    return ids;
}

QString keyFor(const QString &path)
{
    // Registering and unregistering must build the same key. The path is made absolute but
    // symbolic links are not resolved, so a link and its target count as two entries.
    return QFileInfo(path).absoluteFilePath();
}

QString fcString(FcPattern *pattern, const char *object)
{
    // fontconfig hands back a pointer into the pattern's own memory. The conversion to QString
    // copies the text, so the result outlives FcPatternDestroy(). Index 0 takes the first value
    // when a property has several.
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

} // namespace

std::optional<QString> registerFile(const QString &path)
{
    const QString key = keyFor(path);
    // Registrations are not counted: registering a path twice adds one entry, and a single
    // unregisterFile() undoes both.
    if (registrations().contains(key))
        return std::nullopt;
    const QFileInfo info(key);
    if (!info.isFile())
        return QStringLiteral("The file “%1” couldn’t be opened because there is no such file.").arg(info.fileName());
    const int id = QFontDatabase::addApplicationFont(key);
    // Qt reports failure as -1. Nothing is stored then, so a later call for the same path tries
    // again.
    if (id < 0)
        return QStringLiteral("The file “%1” is not a usable font.").arg(info.fileName());
    registrations().insert(key, id);
    return std::nullopt;
}

void unregisterFile(const QString &path)
{
    const auto it = registrations().find(keyFor(path));
    if (it == registrations().end())
        return;
    QFontDatabase::removeApplicationFont(it.value());
    registrations().erase(it);
}

bool isUsableFontData(const QByteArray &bytes)
{
    // The signatures of a TrueType font (version 1.0, or Apple's "true"), of an OpenType font with CFF outlines
    // and of a collection.
    static const QByteArray signatures[] = {QByteArray("\x00\x01\x00\x00", 4), QByteArrayLiteral("true"),
                                            QByteArrayLiteral("OTTO"), QByteArrayLiteral("ttcf")};
    const QByteArray head = bytes.left(4);
    if (std::find(std::begin(signatures), std::end(signatures), head) == std::end(signatures))
        return false;
    // A library of its own per call: FreeType objects are not shared between threads.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool usable = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(bytes.constData()),
                                     FT_Long(bytes.size()), 0, &face) == 0;
    if (usable) {
        usable = FT_IS_SFNT(face) && face->num_glyphs > 0;
        if (usable) {
            FcPattern *pattern = FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8 *>(""), 0, nullptr);
            usable = pattern != nullptr;
            if (pattern)
                FcPatternDestroy(pattern);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return usable;
}

std::optional<QString> postScriptNameOfFile(const QString &path)
{
    const QByteArray file = QFile::encodeName(keyFor(path));
    int count = 0;
    // The 0 selects the first face of a collection. The call reads the file itself, so the font
    // need not be registered. The returned pattern belongs to the caller and is destroyed once the
    // name has been copied.
    FcPattern *pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(file.constData()), 0, nullptr, &count);
    if (!pattern)
        return std::nullopt;
    const QString name = fcString(pattern, FC_POSTSCRIPT_NAME);
    FcPatternDestroy(pattern);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<FontFace> faceForPostScriptName(const QString &postScriptName)
{
    if (postScriptName.isEmpty())
        return std::nullopt;
    // Qt registers fonts lazily; make sure its database (and so the application font set) is populated.
    (void)QFontDatabase::families();
    // The pattern narrows the search to this name, and the object set lists the properties
    // fontconfig has to return. The loop reads just those three.
    FcPattern *pattern = FcPatternCreate();
    const QByteArray name = postScriptName.toUtf8();
    FcPatternAddString(pattern, FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    std::optional<FontFace> face;
    // The search ends at the first exact match that has a family. A match without one is passed
    // over, since no font could be built from it.
    for (int i = 0; fonts && i < fonts->nfont && !face; ++i) {
        // FcFontList matches case-insensitively; the name must match exactly.
        if (fcString(fonts->fonts[i], FC_POSTSCRIPT_NAME) != postScriptName)
            continue;
        const QString family = fcString(fonts->fonts[i], FC_FAMILY);
        if (!family.isEmpty())
            face = FontFace{family, fcString(fonts->fonts[i], FC_STYLE)};
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return face;
}

bool hasFamily(const QString &family)
{
    return !family.isEmpty() && QFontDatabase::families().contains(family);
}

double pointSizeForPixels(double pixelSize)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // At 96 DPI 16 pixels become 16 * 72 / 96 = 12 points; at 144 DPI they become 8. A missing
    // screen or a DPI of zero or less counts as 96, which also avoids a division by zero.
    return pixelSize * 72.0 / (dpi > 0 ? dpi : 96.0);
}

QFont fontForFace(const FontFace &face, double pixelSize)
{
    QFont font(face.family);
    // An empty style leaves the choice within the family to Qt.
    if (!face.style.isEmpty())
        font.setStyleName(face.style);
    font.setPointSizeF(pointSizeForPixels(pixelSize));
    return font;
}

QFont fontForFamily(const QString &family, double pixelSize)
{
    QFont font(family);
    font.setPointSizeF(pointSizeForPixels(pixelSize));
    return font;
}

QFont systemFont(double pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSizeForPixels(pixelSize));
    return font;
}

} // namespace ApplicationFonts
