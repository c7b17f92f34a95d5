#include "MenuShot.h"

#include "GreyShortcutStyle.h"
#include "WidgetPhotograph.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace bench {

namespace {

struct Item {
    const char *text; // empty: a separator
    QKeySequence shortcut;
    bool enabled = true;
    bool checked = false; // shown with a check mark
    bool submenu = false;
};

PhotographedText popUp(ScreenShot &shot, const std::vector<Item> &items, const QFont &font, bool dark)
{
    shot.hide();
    GreyShortcutStyle style;
    QMenu menu;
    QMenu submenu;
    menu.setStyle(&style);
    menu.setFont(font);
    if (dark)
        menu.setPalette(darkPalette());
    PhotographedText result;
    for (const Item &item : items) {
        const QString text = QString::fromUtf8(item.text);
        if (text.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (item.submenu) {
            submenu.setTitle(text);
            submenu.addAction(QStringLiteral("report.odt"));
            action = menu.addMenu(&submenu);
        } else {
            action = menu.addAction(text);
        }
        action->setShortcut(item.shortcut);
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        QString line = QString(text).remove(QLatin1Char('&'));
        if (!item.shortcut.isEmpty())
            line += QLatin1Char(' ') + item.shortcut.toString(QKeySequence::NativeText);
        result.lines << line;
    }
    menu.popup(QPoint(0, 0));
    result.image = photographShown(shot, menu, menu.geometry());
    return result;
}

} // namespace

PhotographedText MenuShot::editMenu(ScreenShot &shot, bool dark)
{
    const std::vector<Item> items{
        {"&Undo Typing", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false},
        {"", {}},
        {"Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {"&Delete", QKeySequence(Qt::Key_Delete)},
        {"", {}},
        {"Select &All", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"&Word Wrap", QKeySequence(), true, true},
        {"Insert &Special Character", QKeySequence(), true, false, true},
    };
    return popUp(shot, items, pixelFont(dark ? QStringLiteral("Noto Sans") : QStringLiteral("DejaVu Sans"), 13), dark);
}

PhotographedText MenuShot::fileMenu(ScreenShot &shot, bool dark)
{
    const std::vector<Item> items{
        {"&New Window", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"&Open...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Open &Recent", QKeySequence(), true, false, true},
        {"", {}},
        {"&Save", QKeySequence(Qt::CTRL | Qt::Key_S), false},
        {"Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"E&xport as PDF...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E)},
        {"", {}},
        {"Page Set&up...", {}},
        {"&Print...", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"", {}},
        {"&Close Window", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    return popUp(shot, items, pixelFont(dark ? QStringLiteral("DejaVu Sans") : QStringLiteral("Noto Sans"), 12), dark);
}

PhotographedText MenuShot::koreanMenu(ScreenShot &shot)
{
    const std::vector<Item> items{
        {"실행 취소", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"다시 실행", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false},
        {"", {}},
        {"잘라내기", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"복사", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"붙여넣기", QKeySequence(Qt::CTRL | Qt::Key_V), false},
        {"삭제", QKeySequence(Qt::Key_Delete)},
        {"", {}},
        {"모두 선택", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"자동 줄 바꿈", QKeySequence(), true, true},
    };
    return popUp(shot, items, pixelFont(QStringLiteral("NanumGothic"), 13), false);
}

} // namespace bench
