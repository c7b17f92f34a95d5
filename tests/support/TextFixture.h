#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// An image of the given lines, black on white, drawn with `family` at `pixelSize` pixels per em, with a margin of
// one line height around the text; right-to-left text is aligned right. Lines are `lineHeight` ems apart, or the
// font's own line spacing when it is 0. No test data on disk: fixtures are drawn.
QImage renderTextImage(const QStringList &lines, const QString &family, int pixelSize, bool rightToLeft = false,
                       qreal lineHeight = 0);

// Character accuracy of `read` against `expected`: 1 - edit distance / length of expected, counting every
// character but whitespace (spaces are scored separately by the tests that care about them).
double characterAccuracy(const QString &expected, const QString &read);

} // namespace testsupport
