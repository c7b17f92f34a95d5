#pragma once

#include "async/Error.h"

#include <QString>

// Why a chosen file was not imported as a font. The texts, English or Korean, are built when they are shown.
class FontImportError final : public ErrorBase {
public:
    enum class Kind { NotAFont, TooLarge };

    // Not a TrueType or OpenType font (or collection) with a font file's name.
    static FontImportError notAFont(QString fileName) { return FontImportError(Kind::NotAFont, std::move(fileName), 0); }
    // Larger than the import's bound; `size` in bytes.
    static FontImportError tooLarge(QString fileName, qint64 size)
    {
        return FontImportError(Kind::TooLarge, std::move(fileName), size);
    }

    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;
    QString debugDescription() const override;

private:
    FontImportError(Kind kind, QString fileName, qint64 size) : m_kind(kind), m_fileName(std::move(fileName)), m_size(size) {}
    Kind m_kind;
    QString m_fileName;
    qint64 m_size;
};
