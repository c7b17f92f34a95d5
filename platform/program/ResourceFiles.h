#pragma once

#include <QString>

// Files shipped with the program: "<program folder>/resources/<name>" (the build tree) or
// "<program folder>/../share/quillora/<name>" (an installed program). Empty when neither exists.
namespace ResourceFiles {

QString path(const QString &name);

} // namespace ResourceFiles
