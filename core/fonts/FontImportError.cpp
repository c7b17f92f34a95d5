#include "core/fonts/FontImportError.h"

#include "core/fonts/FontManager.h"
#include "core/settings/UiLanguage.h"

namespace {

// Binary megabytes with one decimal, whatever the locale: "1536.0 MB".
QString megabytes(qint64 bytes)
{
    return QString::asprintf("%.1f MB", double(bytes) / (1024.0 * 1024.0));
}

} // namespace

QString FontImportError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::NotAFont:
        return localized(QStringLiteral("“%1” is not a font file (TrueType or OpenType: .ttf, .otf or .ttc).").arg(m_fileName),
                         QStringLiteral("“%1” 파일은 폰트 파일(TrueType 또는 OpenType: .ttf, .otf, .ttc)이 아닙니다.")
                             .arg(m_fileName));
    case Kind::TooLarge: {
        const QString size = megabytes(m_size);
        const QString limit = megabytes(FontManager::kMaxImportBytes);
        return localized(QStringLiteral("“%1” is too large for a font file (%2; at most %3).").arg(m_fileName, size, limit),
                         QStringLiteral("“%1” 파일은 폰트 파일로는 너무 큽니다(%2, 최대 %3).").arg(m_fileName, size, limit));
    }
    }
    return QString();
}

QString FontImportError::debugDescription() const
{
    return m_kind == Kind::NotAFont ? QStringLiteral("FontImportError.notAFont")
                                    : QStringLiteral("FontImportError.tooLarge");
}
