#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// An image of the given lines, black on white, drawn with `family` at `pixelSize` pixels per em, with a margin of
// one line height around the text; right-to-left text is aligned right. No test data on disk: fixtures are drawn.
QImage renderTextImage(const QStringList &lines, const QString &family, int pixelSize, bool rightToLeft = false);

// Character accuracy of `read` against `expected`: 1 - edit distance / length of expected, counting every
// character but whitespace (spaces are scored separately by the tests that care about them).
double characterAccuracy(const QString &expected, const QString &read);

} // namespace testsupport
