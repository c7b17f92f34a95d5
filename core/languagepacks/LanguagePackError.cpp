/*
 * Builds the kinds of pack failure through named constructors and turns them into text. Each
 * factory fills one shared subject field, with a language code or a package name, and the kind
 * decides how the two description methods read it. The user's text exists in English and Korean,
 * the debug text in one fixed form.
 */
#include "core/languagepacks/LanguagePackError.h"

#include "core/settings/UiLanguage.h"

LanguagePackError LanguagePackError::noPackage(const QString &languageCode)
{
    return LanguagePackError(Kind::NoPackage, languageCode, QString());
}

LanguagePackError LanguagePackError::installerMissing(const QString &package)
{
    return LanguagePackError(Kind::InstallerMissing, package, QString());
}

LanguagePackError LanguagePackError::installFailed(const QString &package, const QString &detail)
{
    return LanguagePackError(Kind::InstallFailed, package, detail);
}

QString LanguagePackError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::NoPackage:
        return localized(QStringLiteral("No on-device translation package is available for this language."),
                         QStringLiteral("이 언어에 사용할 수 있는 기기 내 번역 패키지가 없습니다."));
    case Kind::InstallerMissing:
        return localized(QStringLiteral("To translate this language on the device, install the package \"%1\" "
                                        "with your system's package manager."),
                         QStringLiteral("이 언어를 기기에서 번역하려면 시스템 패키지 관리자로 \"%1\" 패키지를 "
                                        "설치하세요."))
            .arg(m_package);
    case Kind::InstallFailed:
        // Both values go in by one call, so a "%1" inside the detail stays as it is instead of
        // being taken for a place marker.
        return localized(QStringLiteral("The package \"%1\" could not be installed: %2"),
                         QStringLiteral("\"%1\" 패키지를 설치하지 못했습니다: %2"))
            .arg(m_package, m_detail);
    }
    return QString();
}

QString LanguagePackError::debugDescription() const
{
    switch (m_kind) {
    case Kind::NoPackage:
        return QStringLiteral("LanguagePackError.noPackage(%1)").arg(m_package);
    case Kind::InstallerMissing:
        return QStringLiteral("LanguagePackError.installerMissing(%1)").arg(m_package);
    case Kind::InstallFailed:
        // The detail is left out here; only the localized text carries it.
        return QStringLiteral("LanguagePackError.installFailed(%1)").arg(m_package);
    }
    return QString();
}
