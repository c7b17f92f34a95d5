#include "screens/style/LineLimitedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int kPreferredWidth = 120;
constexpr int kHintCharacters = 200; // more than the widest hint needs
constexpr int kTailCharacters = 1000;

// Line feeds as Qt's text layout breaks on them (or as spaces for a single line).
QString layoutText(const QString &text, int maxLines)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\n'), maxLines == 1 ? QChar(u' ') : QChar::LineSeparator);
    return result;
}

// The lines `text` takes within `width`; with a `limit`, no more than one line past it (enough to tell that text
// is left out, and cheap for a long recognised page).
QList<QTextLine> layoutLines(QTextLayout &layout, int width, int limit = 0)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap); // as QLabel wraps
    layout.setTextOption(option);
    QList<QTextLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        lines.append(line);
        if (limit > 0 && lines.size() > limit)
            break;
    }
    layout.endLayout();
    return lines;
}

// Back to line feeds for the label itself, so that a selection copied from it has line feeds too.
QString labelText(QString laidOut)
{
    return laidOut.replace(QChar::LineSeparator, QLatin1Char('\n'));
}

} // namespace

LineLimitedLabel::LineLimitedLabel(const QString &text, int maxLines, QWidget *parent)
    : QLabel(parent), m_fullText(text), m_maxLines(std::max(0, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(labelText(layoutText(m_fullText, m_maxLines)));
}

QString LineLimitedLabel::shownText(const QString &text, int maxLines, const QFont &font, int width, bool *elided)
{
    const QString laidOut = layoutText(text, maxLines);
    if (elided)
        *elided = false;
    if (maxLines <= 0 || laidOut.isEmpty())
        return labelText(laidOut);
    QTextLayout layout(laidOut, font);
    const QList<QTextLine> lines = layoutLines(layout, width, maxLines);
    if (lines.size() <= maxLines)
        return labelText(laidOut);
    if (elided)
        *elided = true;
    const QTextLine last = lines.at(maxLines - 1);
    QString kept = laidOut.left(last.textStart());
    // More than any line holds: the tail is elided anyway, and a long page is never measured whole.
    QString rest = laidOut.mid(last.textStart(), kTailCharacters);
    rest.replace(QChar::LineSeparator, QChar(u' '));
    // The last line is cut with room for the ellipsis; the text before it keeps its own breaks.
    const QFontMetrics metrics(font);
    QString tail = metrics.elidedText(rest, Qt::ElideRight, std::max(1, width));
    if (!tail.endsWith(QChar(0x2026))) {
        // The rest would fit only by joining lines that the text breaks: show the last line's own text, cut.
        QString own = laidOut.mid(last.textStart(), last.textLength());
        while (!own.isEmpty() && (own.back() == QChar::LineSeparator || own.back().isSpace()))
            own.chop(1);
        tail = metrics.elidedText(own + QChar(0x2026), Qt::ElideRight, std::max(1, width));
    }
    // elidedText may overshoot by a pixel or two (shaping of the joined text): tighten until the line fits.
    for (int tighter = 1; metrics.horizontalAdvance(tail) > width && tighter <= 16; ++tighter)
        tail = metrics.elidedText(tail, Qt::ElideRight, std::max(1, width - 2 * tighter));
    if (!kept.isEmpty() && !kept.endsWith(QChar::LineSeparator))
        kept.append(QChar::LineSeparator);
    return labelText(kept + tail);
}

int LineLimitedLabel::shownLineCount(int width) const
{
    const QString laidOut = layoutText(m_fullText, m_maxLines);
    if (laidOut.isEmpty())
        return 1;
    QTextLayout layout(laidOut, font());
    const int count = int(layoutLines(layout, width, m_maxLines).size());
    return m_maxLines > 0 ? std::min(count, m_maxLines) : count;
}

int LineLimitedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right() - 2 * margin();
    const QFontMetrics metrics(font());
    const int lines = shownLineCount(inner);
    return lines * metrics.lineSpacing() + margins.top() + margins.bottom() + 2 * margin();
}

QSize LineLimitedLabel::sizeHint() const
{
    // Wide enough for short texts on one line; a long one wraps at whatever width the layout gives.
    const QMargins margins = contentsMargins();
    const int natural = QFontMetrics(font()).horizontalAdvance(layoutText(m_fullText.left(kHintCharacters), 1)) + 1;
    const int width = std::min(natural, kPreferredWidth * 3) + margins.left() + margins.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

QSize LineLimitedLabel::minimumSizeHint() const
{
    return {kPreferredWidth / 2, QFontMetrics(font()).lineSpacing()};
}

void LineLimitedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

void LineLimitedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        relayout();
        updateGeometry();
    }
}

void LineLimitedLabel::relayout()
{
    const int width = contentsRect().width() - 2 * margin();
    const QString shown = shownText(m_fullText, m_maxLines, font(), width, &m_elided);
    if (shown != text())
        setText(shown);
}
