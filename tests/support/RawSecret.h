#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Stores `bytes` exactly as given under the program's service and `account`, labelled "seeded", with the
// Secret Service's own tool (secret-tool), as another program might have. False (with a test failure) when the
// tool failed.
bool storeRawSecret(const QString &account, const QByteArray &bytes);

} // namespace testsupport
