#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The product's pages outside the program: its web site (a host, reached over https), the source repository page
// and the support mail address. Each is a setting; an absent or empty one gives the default below.
namespace ProductPages {

inline constexpr const char *kWebsiteHostKey = "com.quillora.websiteHost";
inline constexpr const char *kRepositoryAddressKey = "com.quillora.repositoryURL";
inline constexpr const char *kSupportEmailKey = "com.quillora.supportEmail";
// Help pages for what capture and drag translate need of the session (an X11 session): no default, since the
// desktop has no settings page that could change it.
inline constexpr const char *kScreenCaptureHelpKey = "com.quillora.screenRecordingSettingsURL";
inline constexpr const char *kAccessibilityHelpKey = "com.quillora.accessibilitySettingsURL";

QString defaultWebsiteHost();
QString defaultRepositoryAddress();
QString defaultSupportEmail();

QString websiteHost();
QString repositoryAddress();
QString supportEmail();

// The web site's page at `path` ("/", "/privacy", "/engines") with the query that names the program and the
// place it was opened from (`medium`: "about", "settings"): "utm_source=app&utm_medium=<medium>&utm_campaign=quillora".
// Invalid when the host setting is not a plain host name.
QUrl websitePage(const QString &path, const QString &medium);
// The repository page as the setting gives it (OutsideAddress opens it only when it is https with a host).
QUrl repositoryPage();
// "mailto:" of the support address; invalid unless it is one plain mail address.
QUrl supportMail();
// The help page stored under `key` (one of the two above), when it is an address OutsideAddress opens; else none,
// and the button that would open it is not shown.
std::optional<QUrl> helpPage(const char *key);
// Opens what the setting `key` holds now, through OutsideAddress (which opens only https and mail addresses and
// logs what it refuses); whether it was handed to the desktop.
bool openHelpPage(const char *key);

} // namespace ProductPages
