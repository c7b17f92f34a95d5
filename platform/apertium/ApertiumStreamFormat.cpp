#include "platform/apertium/ApertiumStreamFormat.h"

namespace {

// Characters that the deformatter gathers into blanks. A lone space stays a plain space.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('~');
}

bool needsEscape(QChar c)
{
    switch (c.unicode()) {
    case '\\': case '[': case ']': case '^': case '$': case '/': case '<': case '>': case '@': case '{': case '}':
        return true;
    default:
        return false;
    }
}

// A blank line ends a paragraph: the deformatter closes the paragraph with ".[]" as it does the text.
bool endsParagraph(const QString &blank)
{
    return blank.contains(QLatin1String("\n\n")) || blank.contains(QLatin1String("\n\r\n"));
}

void appendBlank(QString &out, const QString &blank)
{
    if (blank.isEmpty())
        return;
    if (endsParagraph(blank))
        out += QStringLiteral(".[]");
    if (blank == QLatin1String(" ")) {
        out += blank;
        return;
    }
    out += QLatin1Char('[') + blank + QLatin1Char(']');
}

} // namespace

namespace ApertiumStreamFormat {

QByteArray encodeRequest(const QString &text)
{
    qsizetype bodyEnd = text.size();
    while (bodyEnd > 0 && isBlank(text.at(bodyEnd - 1)))
        --bodyEnd;

    QString out;
    out.reserve(text.size() + 16);
    QString blank;
    for (qsizetype i = 0; i < bodyEnd; ++i) {
        const QChar c = text.at(i);
        if (c.isNull())
            continue; // a NUL byte would end the request early and shift every later answer
        if (isBlank(c)) {
            blank += c;
            continue;
        }
        appendBlank(out, blank);
        blank.clear();
        if (needsEscape(c))
            out += QLatin1Char('\\');
        out += c;
    }
    appendBlank(out, blank);
    out += QStringLiteral(".[]"); // also closes a trailing paragraph break
    const QString trailing = text.mid(bodyEnd);
    if (trailing == QLatin1String(" "))
        out += trailing;
    else if (!trailing.isEmpty())
        out += QLatin1Char('[') + trailing + QLatin1Char(']');
    out += QStringLiteral("[]");
    QByteArray bytes = out.toUtf8();
    bytes.append('\0');
    return bytes;
}

QString decodeAnswer(const QByteArray &answer)
{
    const QString in = QString::fromUtf8(answer);
    QString out;
    out.reserve(in.size());
    bool inBlank = false;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 < in.size())
                out += in.at(++i);
            continue;
        }
        if (inBlank) {
            if (c == QLatin1Char(']'))
                inBlank = false;
            else if (c != QLatin1Char('['))
                out += c;
            continue;
        }
        if (c == QLatin1Char('.') && in.mid(i + 1, 2) == QLatin1String("[]")) {
            i += 2; // the deformatter's closing dot
            continue;
        }
        if (c == QLatin1Char('['))
            inBlank = true;
        else
            out += c;
    }
    return out;
}

} // namespace ApertiumStreamFormat
