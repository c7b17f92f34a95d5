#pragma once

#include "async/Error.h"

// Why a language pack could not be installed from the program.
class LanguagePackError final : public ErrorBase {
public:
    enum class Kind { NoPackage, InstallerMissing, InstallFailed };

    static LanguagePackError noPackage(const QString &languageCode);
    // PackageKit is not there: the text names the package for the user to install.
    static LanguagePackError installerMissing(const QString &package);
    static LanguagePackError installFailed(const QString &package, const QString &detail);

    Kind kind() const { return m_kind; }
    const QString &package() const { return m_package; }

    QString localizedDescription() const override;
    QString debugDescription() const override;

private:
    LanguagePackError(Kind kind, QString subject, QString detail)
        : m_kind(kind), m_package(std::move(subject)), m_detail(std::move(detail))
    {
    }
    Kind m_kind;
    QString m_package; // the language code for NoPackage
    QString m_detail;
};
