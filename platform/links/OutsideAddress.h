#pragma once

#include <QString>
#include <QUrl>

// Addresses outside the program (web pages, the support mail address, the desktop's settings pages), opened with
// the desktop's default handler: the browser, or the mail program. Only two kinds ever open: an https address
// with a host, and a "mailto:" of one plain mail address (no query, no second recipient). Anything else opens
// nothing and leaves one line in the log. Main thread only.
namespace OutsideAddress {

// "https://<host><path>?<query>", built part by part; invalid (and so never opened) when a part is not allowed
// where it stands, for example a host with a port or a path.
QUrl webPage(const QString &host, const QString &path, const QString &query = QString());
// "mailto:<address>"; invalid unless `address` is one plain mail address.
QUrl mailAddress(const QString &address);

// Whether `url` is one of the two kinds above.
bool isAllowed(const QUrl &url);

// Opens `url` when it is allowed; otherwise logs why not. Whether it was handed to the desktop.
bool open(const QUrl &url);
// The same for an address given as text (a setting): surrounding spaces are ignored.
bool open(const QString &address);

} // namespace OutsideAddress
