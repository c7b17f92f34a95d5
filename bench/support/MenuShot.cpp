#include "MenuShot.h"

#include "GreyShortcutStyle.h"
#include "WidgetPhotograph.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QWindow>

namespace bench {

namespace {

struct Item {
    const char *text; // empty: a separator
    QKeySequence shortcut;
    bool enabled = true;
    bool checked = false; // shown with a check mark (or, for a radio item, the chosen one)
    bool submenu = false;
    bool radio = false; // one of the menu's exclusive choices
};

// Fills `menu` with `items` and gives the lines it shows; a submenu item opens `submenu`.
QStringList fill(QMenu &menu, QMenu &submenu, const std::vector<Item> &items)
{
    QStringList lines;
    auto *choices = new QActionGroup(&menu);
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
        if (item.radio) {
            action->setCheckable(true);
            action->setActionGroup(choices);
        }
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        QString line = QString(text).remove(QLatin1Char('&'));
        if (!item.shortcut.isEmpty())
            line += QLatin1Char(' ') + item.shortcut.toString(QKeySequence::NativeText);
        lines << line;
    }
    return lines;
}

void waitExposed(QWidget &widget)
{
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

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
    result.lines = fill(menu, submenu, items);
    menu.popup(QPoint(0, 0));
    result.image = photographShown(shot, menu, menu.geometry());
    return result;
}

const std::vector<Item> &editItems()
{
    static const std::vector<Item> items{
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
    return items;
}

} // namespace

PhotographedText MenuShot::editMenu(ScreenShot &shot, bool dark, int pixelSize)
{
    return popUp(shot, editItems(),
                 pixelFont(dark ? QStringLiteral("Noto Sans") : QStringLiteral("DejaVu Sans"), pixelSize), dark);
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

PhotographedText MenuShot::viewMenu(ScreenShot &shot)
{
    const std::vector<Item> items{
        {"Show &Toolbar", QKeySequence(), true, true},
        {"Show &Status Bar", QKeySequence(), true, true},
        {"", {}},
        {"&Icons", QKeySequence(Qt::CTRL | Qt::Key_1), true, false, false, true},
        {"&List", QKeySequence(Qt::CTRL | Qt::Key_2), true, true, false, true},
        {"&Details", QKeySequence(Qt::CTRL | Qt::Key_3), true, false, false, true},
        {"", {}},
        {"Zoom &In", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
        {"Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {"&Reset Zoom", QKeySequence(Qt::CTRL | Qt::Key_0), false},
        {"", {}},
        {"&Full Screen", QKeySequence(Qt::Key_F11)},
    };
    return popUp(shot, items, pixelFont(QStringLiteral("DejaVu Sans"), 15), false);
}

PhotographedText MenuShot::koreanMenu(ScreenShot &shot, bool dark)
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
    return popUp(shot, items, pixelFont(dark ? QStringLiteral("Noto Sans CJK KR") : QStringLiteral("NanumGothic"), 13),
                 dark);
}

PhotographedText MenuShot::menuBarOpen(ScreenShot &shot, bool dark)
{
    shot.hide();
    GreyShortcutStyle style;
    QMainWindow window;
    window.setStyle(&style);
    if (dark)
        window.setPalette(darkPalette());
    window.setFont(pixelFont(QStringLiteral("Noto Sans"), 13));
    window.setCentralWidget(new QWidget);
    window.resize(520, 340);
    QMenuBar *bar = window.menuBar();
    QStringList titles;
    QMenu *edit = nullptr;
    QMenu submenu;
    PhotographedText result;
    QStringList menuLines;
    for (const char *title : {"&File", "&Edit", "&View", "&Help"}) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(title));
        menu->setStyle(&style);
        // A menu is a window of its own, which takes no palette from the bar's.
        if (dark)
            menu->setPalette(darkPalette());
        titles << menu->title().remove(QLatin1Char('&'));
        if (QLatin1String(title) == QLatin1String("&Edit")) {
            edit = menu;
            menuLines = fill(*menu, submenu, editItems());
        } else {
            menu->addAction(QStringLiteral("Nothing"));
        }
    }
    window.move(0, 0);
    window.show();
    window.raise();
    waitExposed(window);
    ScreenShot::pause(100);
    // Opening the menu through the bar highlights its title there, as a click on it would.
    bar->setActiveAction(edit->menuAction());
    waitExposed(*edit);
    result.lines << titles.join(QLatin1Char(' ')) << menuLines;
    const QRect barRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    result.image = photographShown(shot, window, barRect.united(edit->geometry()));
    edit->hide();
    return result;
}

PhotographedText MenuShot::contextMenuWithIcons(ScreenShot &shot, bool korean)
{
    shot.hide();
    GreyShortcutStyle style;
    QMenu menu;
    menu.setStyle(&style);
    menu.setFont(pixelFont(korean ? QStringLiteral("NanumBarunGothic") : QStringLiteral("DejaVu Sans"), 13));
    const struct {
        QStyle::StandardPixmap icon;
        const char *english;
        const char *hangul;
        QKeySequence shortcut;
    } items[] = {
        {QStyle::SP_FileDialogNewFolder, "New Folder", "새 폴더", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
        {QStyle::SP_DialogOpenButton, "Open With Other Application", "다른 프로그램으로 열기", QKeySequence()},
        {QStyle::SP_DialogSaveButton, "Save a Copy", "사본 저장", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {QStyle::SP_BrowserReload, "Refresh", "새로 고침", QKeySequence(Qt::Key_F5)},
        {QStyle::SP_TrashIcon, "Move to Trash", "휴지통으로 이동", QKeySequence(Qt::Key_Delete)},
        {QStyle::SP_FileDialogDetailedView, "Properties", "속성", QKeySequence(Qt::ALT | Qt::Key_Return)},
    };
    PhotographedText result;
    for (const auto &item : items) {
        QAction *action = menu.addAction(QApplication::style()->standardIcon(item.icon),
                                         QString::fromUtf8(korean ? item.hangul : item.english));
        action->setShortcut(item.shortcut);
        QString line = action->text();
        if (!item.shortcut.isEmpty())
            line += QLatin1Char(' ') + item.shortcut.toString(QKeySequence::NativeText);
        result.lines << line;
    }
    menu.popup(QPoint(0, 0));
    result.image = photographShown(shot, menu, menu.geometry());
    return result;
}

PhotographedText MenuShot::comboBoxList(ScreenShot &shot, bool dark, bool korean)
{
    QWidget window;
    if (dark)
        window.setPalette(darkPalette());
    window.setFont(pixelFont(korean ? QStringLiteral("NanumGothic") : QStringLiteral("Noto Sans"), 13));
    auto *combo = new QComboBox(&window);
    const QStringList items =
        korean ? QStringList{QStringLiteral("자동 (언어 감지)"), QStringLiteral("영어"), QStringLiteral("독일어"),
                             QStringLiteral("한국어"), QStringLiteral("스페인어"), QStringLiteral("베트남어")}
               : QStringList{QStringLiteral("Automatic (detect the language)"), QStringLiteral("English"),
                             QStringLiteral("German"), QStringLiteral("Korean"), QStringLiteral("Spanish"),
                             QStringLiteral("Vietnamese")};
    combo->addItems(items);
    combo->setCurrentIndex(3);
    combo->move(8, 8);
    combo->adjustSize();
    window.resize(combo->width() + 16, combo->height() + 16);
    window.move(0, 0);
    shot.hide();
    window.show();
    window.raise();
    waitExposed(window);
    // The open list is a window of its own, which takes no palette from the combo box's.
    QWidget *list = combo->view()->window();
    if (dark) {
        list->setPalette(darkPalette());
        combo->view()->setPalette(darkPalette());
    }
    combo->showPopup();
    waitExposed(*list);
    PhotographedText result;
    result.lines = items;
    result.image = photographShown(shot, *list, list->frameGeometry());
    combo->hidePopup();
    window.hide();
    return result;
}

} // namespace bench
