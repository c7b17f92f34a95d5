#include "core/selection/TextGrabber.h"

#include "platform/log/Log.h"
#include "platform/preferences/Preferences.h"
#include "platform/selection/SelectedTextPlatform.h"
#include "platform/x11/X11SelectedTextPlatform.h"

#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

// The first 50 grapheme clusters of a text, for the log.
QString logPrefix(const QString &text)
{
    // Counting clusters rather than QChars keeps the cut from splitting a character: "e" followed
    // by a combining accent is two QChars but one cluster. A text with fewer than 50 clusters
    // comes back whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int clusters = 0;
    qsizetype end = 0;
    while (clusters < 50) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++clusters;
    }
    return text.left(end);
}

bool isTerminal(const WindowClass &windowClass)
{
    // The list is read again at each call, so a changed preference applies to the next grab. Names
    // must match whole: "st" does not match a class called "station".
    const QStringList terminals = TextGrabber::terminalClasses();
    for (const QString &name : terminals) {
        if ((!windowClass.instanceName.isEmpty() &&
             windowClass.instanceName.compare(name, Qt::CaseInsensitive) == 0) ||
            (!windowClass.className.isEmpty() && windowClass.className.compare(name, Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

} // namespace

// The state of one grab. The pending timer's lambda holds a shared pointer to it, which keeps it
// alive from one step to the next.
struct TextGrabber::Copy {
    Promise<std::optional<QString>> promise;
    TaskHandle task;
    ClipboardSnapshot snapshot;
    ClipboardMark mark;
    int polls = 0;
    bool changed = false;
};

struct TextGrabber::CopyWait {
    Promise<std::optional<QString>> promise;
    TaskHandle task;
    ClipboardMark mark;
    int polls = 0;
};

TextGrabber::TextGrabber(SelectedTextPlatform *platform, QObject *parent) : QObject(parent), m_platform(platform)
{
    // m_platform is the pointer used everywhere; m_ownPlatform is filled only when the caller gave
    // none, and then deletes the platform along with the grabber.
    if (!m_platform) {
        m_ownPlatform = std::make_unique<X11SelectedTextPlatform>();
        m_platform = m_ownPlatform.get();
    }
}

// Defined here because the header only forward-declares SelectedTextPlatform, and the unique_ptr
// needs the complete type to delete it.
TextGrabber::~TextGrabber() = default;

QString TextGrabber::terminalClassesKey()
{
    return QStringLiteral("com.quillora.terminalWindowClasses");
}

QStringList TextGrabber::defaultTerminalClasses()
{
    return {QStringLiteral("xterm"),           QStringLiteral("uxterm"),
            QStringLiteral("urxvt"),           QStringLiteral("rxvt"),
            QStringLiteral("gnome-terminal"),  QStringLiteral("gnome-terminal-server"),
            QStringLiteral("kgx"),             QStringLiteral("konsole"),
            QStringLiteral("yakuake"),         QStringLiteral("xfce4-terminal"),
            QStringLiteral("mate-terminal"),   QStringLiteral("lxterminal"),
            QStringLiteral("qterminal"),       QStringLiteral("terminator"),
            QStringLiteral("tilix"),           QStringLiteral("guake"),
            QStringLiteral("tilda"),           QStringLiteral("sakura"),
            QStringLiteral("terminology"),     QStringLiteral("kitty"),
            QStringLiteral("alacritty"),       QStringLiteral("org.wezfurlong.wezterm"),
            QStringLiteral("foot"),            QStringLiteral("st"),
            QStringLiteral("st-256color"),     QStringLiteral("eterm"),
            QStringLiteral("aterm"),           QStringLiteral("x-terminal-emulator")};
}

QStringList TextGrabber::terminalClasses()
{
    // A stored list replaces the defaults instead of adding to them. " xterm, ,kitty" gives
    // "xterm" and "kitty"; a list holding only commas gives no names, so no window counts as a
    // terminal.
    const std::optional<QString> stored = Preferences::text(terminalClassesKey());
    if (!stored)
        return defaultTerminalClasses();
    QStringList out;
    for (const QString &part : stored->split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

Async<std::optional<QString>> TextGrabber::grabSelectedText(TaskHandle task)
{
    auto copy = std::make_shared<Copy>();
    copy->task = task;
    m_lastPollCount = 0;
    // Everything starts on the next turn of the event loop, once selection and clipboard change notices
    // already on their way have been applied: neither an earlier change counts as the copy nor a stale view of
    // a selection or of the clipboard is read.
    QTimer::singleShot(0, this, [this, copy] { begin(copy); });
    return copy->promise.future();
}

void TextGrabber::begin(const std::shared_ptr<Copy> &copy)
{
    if (copy->task.isCancelled()) {
        copy->promise.reject(CancellationError());
        return;
    }

    // An empty selection is treated like none and falls through to the copy.
    if (const std::optional<QString> selected = m_platform->activeWindowSelection(); selected && !selected->isEmpty()) {
        qCDebug(lcTextGrabber).noquote() << "Accessibility API로 텍스트 획득:"
                                         << redacted(lcTextGrabber, logPrefix(*selected));
        copy->promise.resolve(*selected);
        return;
    }

    // When the window class is unknown, the grab goes on to the keystroke.
    const std::optional<WindowClass> active = m_platform->activeWindowClass();
    if (active && isTerminal(*active)) {
        qCDebug(lcTextGrabber).noquote() << "터미널 창에는 Ctrl+C를 보내지 않음:" << active->className;
        qCDebug(lcTextGrabber) << "선택된 텍스트를 가져올 수 없음";
        copy->promise.resolve(std::nullopt);
        return;
    }
    startCopy(copy);
}

void TextGrabber::startCopy(const std::shared_ptr<Copy> &copy)
{
    // Snapshot and mark must both come before the keystroke: later, the snapshot could hold the
    // copied text itself and the mark could miss the change.
    copy->snapshot = m_platform->snapshotClipboard(m_sizeCap);
    copy->mark = m_platform->markClipboard();
    // Without a keystroke there is nothing to poll for or undo, so the answer is given here and
    // the poll count stays 0.
    if (!m_platform->sendCopyKeystroke()) {
        qCDebug(lcTextGrabber) << "선택된 텍스트를 가져올 수 없음";
        copy->promise.resolve(std::nullopt);
        return;
    }
    QTimer::singleShot(kPollIntervalMs, Qt::PreciseTimer, this, [this, copy] { poll(copy); });
}

void TextGrabber::poll(const std::shared_ptr<Copy> &copy)
{
    ++copy->polls;
    // A cancelled request is answered at once, but the polling goes on: a copy that lands later must still
    // be undone.
    if (copy->task.isCancelled() && !copy->promise.isCompleted())
        copy->promise.reject(CancellationError());
    const bool changed = m_platform->clipboardChangedSince(copy->mark);
    // The change is checked before the limit, so a copy seen at the tenth poll still counts. With
    // 50 ms between polls, the wait ends after roughly 500 ms.
    if (changed || copy->polls >= kMaxPolls) {
        copy->changed = changed;
        finishCopy(copy);
        return;
    }
    QTimer::singleShot(kPollIntervalMs, Qt::PreciseTimer, this, [this, copy] { poll(copy); });
}

void TextGrabber::finishCopy(const std::shared_ptr<Copy> &copy)
{
    m_lastPollCount = copy->polls;
    const bool changed = copy->changed;
    std::optional<QString> text;
    // The text has to be read before the restore below replaces it. A cancelled grab skips the
    // reading but not the restore.
    if (changed && !copy->task.isCancelled())
        text = m_platform->clipboardText();
    // The clipboard changed hands only when something was copied; then what it held before goes back.
    if (changed)
        m_platform->restoreClipboard(copy->snapshot);

    if (copy->task.isCancelled()) {
        copy->promise.reject(CancellationError()); // no effect when already answered
        return;
    }
    // A change that brought no text, or an empty one, ends like no copy at all: with no answer
    // text, though the old clipboard has been put back.
    if (text && !text->isEmpty()) {
        qCDebug(lcTextGrabber).noquote() << "Ctrl+C fallback으로 텍스트 획득:"
                                         << redacted(lcTextGrabber, logPrefix(*text));
        copy->promise.resolve(*text);
        return;
    }
    qCDebug(lcTextGrabber) << "선택된 텍스트를 가져올 수 없음";
    copy->promise.resolve(std::nullopt);
}

ClipboardMark TextGrabber::markClipboard(quint32 pressTime)
{
    return m_platform->markClipboard(pressTime);
}

Async<std::optional<QString>> TextGrabber::copiedText(const ClipboardMark &pressMark, TaskHandle task)
{
    auto wait = std::make_shared<CopyWait>();
    wait->task = task;
    wait->mark = pressMark;
    // The first look comes once the change notices already on their way have been applied.
    QTimer::singleShot(0, this, [this, wait] { lookForCopy(wait); });
    return wait->promise.future();
}

void TextGrabber::lookForCopy(const std::shared_ptr<CopyWait> &wait)
{
    if (wait->task.isCancelled()) {
        wait->promise.reject(CancellationError());
        return;
    }
    const bool changed = m_platform->clipboardChangedSince(wait->mark);
    if (!changed && wait->polls < kMaxPolls) {
        ++wait->polls;
        QTimer::singleShot(kPollIntervalMs, Qt::PreciseTimer, this, [this, wait] { lookForCopy(wait); });
        return;
    }
    m_lastPollCount = wait->polls;
    if (!changed)
        qCDebug(lcTextGrabber) << "No copy reached the clipboard after the press; its current contents are used";
    std::optional<QString> text = m_platform->clipboardText();
    if (text && text->isEmpty())
        text.reset();
    wait->promise.resolve(text);
}
