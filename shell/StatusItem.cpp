#include "shell/StatusItem.h"

#include "core/history/TranslationHistoryManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "core/settings/UiLanguage.h"
#include "platform/icons/SymbolIcon.h"
#include "platform/program/ResourceFiles.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "shell/AppOrchestrator.h"
#include "shell/menu/MenuBarTexts.h"
#include "shell/menu/MenuKeyCommands.h"

#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {
// Holds the first item constructed; a second one made while it lives does not replace it, nor take
// its place later.
StatusItem *s_instance = nullptr;
}

StatusItem::StatusItem(QObject *parent) : QObject(parent), m_menu(new QMenu())
{
    QIcon icon(ResourceFiles::path(QStringLiteral("MenuBarIcon.png")));
    if (icon.isNull())
        icon = QApplication::windowIcon();
    m_trayIcon = new QSystemTrayIcon(icon, this);
    m_trayIcon->setToolTip(QStringLiteral("Quillora"));
    m_trayIcon->setContextMenu(m_menu);
    m_menuKeys = new MenuKeyCommands(m_menu);
    // A menu built in another interface language is built again before it opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        if (m_builtLanguage != currentAppLanguageCode())
            rebuildMenu();
    });
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        if (!m_rebuildAfterClose)
            return;
        m_rebuildAfterClose = false;
        scheduleRebuild();
    });
    // A left click opens the same menu as a right click.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    connect(&AppSettings::shared(), &AppSettings::dragTranslateModeChanged, this, &StatusItem::scheduleRebuild);
    rebuildMenu();
    if (!s_instance)
        s_instance = this;
}

StatusItem::~StatusItem()
{
    // A later item must not clear the slot of the one that holds it.
    if (s_instance == this)
        s_instance = nullptr;
    delete m_menu;
}

StatusItem *StatusItem::instance()
{
    return s_instance;
}

void StatusItem::show()
{
    m_trayIcon->show();
}

// An empty geometry means that the tray does not report a position, so callers get nullopt instead
// of a rectangle at the origin.
std::optional<QRectF> StatusItem::iconFrame() const
{
    const QRect frame = m_trayIcon->geometry();
    if (frame.isEmpty())
        return std::nullopt;
    return QRectF(frame);
}

// Attaching the same orchestrator again returns early, which keeps its connections from doubling.
// Null is accepted and reduces the menu to "Quit".
void StatusItem::setOrchestrator(AppOrchestrator *orchestrator)
{
    if (m_orchestrator == orchestrator)
        return;
    if (m_orchestrator)
        disconnect(m_orchestrator, nullptr, this, nullptr);
    m_orchestrator = orchestrator;
    if (orchestrator) {
        connect(orchestrator->historyManager(), &TranslationHistoryManager::recentRecordsChanged, this,
                &StatusItem::scheduleRebuild);
        connect(&orchestrator->shortcuts(), &GlobalShortcuts::combinationChanged, this, &StatusItem::scheduleRebuild);
    }
    rebuildMenu();
}

void StatusItem::scheduleRebuild()
{
    // Never from inside a handler of the menu itself (its action may be the one running), and never under the
    // user's pointer: an open menu is built again once it has closed.
    if (m_menu->isVisible()) {
        m_rebuildAfterClose = true;
        return;
    }
    // Several changes in one turn, say a new record and a new shortcut, share the single rebuild
    // already queued.
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildScheduled = false;
        // The menu may have been opened between the scheduling and this turn, so visibility is
        // tested again.
        if (m_menu->isVisible()) {
            m_rebuildAfterClose = true;
            return;
        }
        rebuildMenu();
    });
}

std::optional<KeyCombination> StatusItem::shortcutOf(const QString &name) const
{
    if (!m_orchestrator)
        return std::nullopt;
    return m_orchestrator->shortcuts().combination(name);
}

void StatusItem::addCommand(QMenu *menu, const QString &text, const std::optional<KeyCombination> &shortcut,
                            std::function<void()> command)
{
    // The shortcut is shown in the menu's shortcut column. While the menu is closed the global grab runs it (or,
    // for the program's own commands, nothing: the tray has no window to take keys); while it is open, the menu.
    const QString label =
        shortcut ? text + QLatin1Char('\t') + shortcut->toKeySequence().toString(QKeySequence::NativeText) : text;
    QAction *action = menu->addAction(label);
    connect(action, &QAction::triggered, this, [command = std::move(command)] { command(); });
    if (shortcut)
        m_menuKeys->add(*shortcut, action);
}

void StatusItem::rebuildMenu()
{
    m_builtLanguage = currentAppLanguageCode();
    m_menuKeys->clear();
    m_menu->clear();
    if (m_recentMenu)
        m_recentMenu->deleteLater();
    m_recentMenu = nullptr;

    if (m_orchestrator) {
        QPointer<AppOrchestrator> orchestrator = m_orchestrator;
        auto run = [orchestrator](void (AppOrchestrator::*member)()) {
            return [orchestrator, member] {
                if (orchestrator)
                    (orchestrator.data()->*member)();
            };
        };
        addCommand(m_menu, localized(QStringLiteral("Quillora"), QStringLiteral("화면 캡처 번역")),
                   shortcutOf(translateShortcutName().name()), run(&AppOrchestrator::startScreenTranslation));
        // In the double Ctrl+C mode the drag shortcut is off: the command stays, without a shortcut beside it.
        const bool dragShortcutOn = AppSettings::shared().dragTranslateMode() != QLatin1String("doubleCopy");
        addCommand(m_menu, localized(QStringLiteral("Drag Translate"), QStringLiteral("드래그 번역")),
                   dragShortcutOn ? shortcutOf(dragTranslateShortcutName().name()) : std::nullopt,
                   run(&AppOrchestrator::startDragTranslation));
        addCommand(m_menu, localized(QStringLiteral("Quick Translate"), QStringLiteral("빠른 번역")),
                   shortcutOf(quickTranslateShortcutName().name()), run(&AppOrchestrator::toggleQuickTranslate));
        m_menu->addSeparator();

        m_recentMenu = new QMenu(localized(QStringLiteral("Recent Translations"), QStringLiteral("최근 번역")), m_menu);
        m_recentMenu->setObjectName(QStringLiteral("recentTranslations"));
        m_menuKeys->watch(m_recentMenu);
        buildRecentTranslations(m_recentMenu);
        m_menu->addMenu(m_recentMenu);
        m_menu->addSeparator();

        addCommand(m_menu, localized(QStringLiteral("About Quillora"), QStringLiteral("Quillora 정보")), std::nullopt,
                   run(&AppOrchestrator::showAbout));
        addCommand(m_menu, localized(QStringLiteral("Settings..."), QStringLiteral("설정...")),
                   KeyCombination(Qt::Key_Comma, Qt::ControlModifier), run(&AppOrchestrator::showSettings));
        m_menu->addSeparator();
    }
    m_menu->addAction(localized(QStringLiteral("Quit"), QStringLiteral("종료")), qApp, &QCoreApplication::quit);
}

void StatusItem::buildRecentTranslations(QMenu *submenu)
{
    const QList<TranslationRecord> &records = m_orchestrator->historyManager()->recentRecords();
    if (records.isEmpty()) {
        QAction *empty = submenu->addAction(localized(QStringLiteral("No history"), QStringLiteral("히스토리 없음")));
        empty->setEnabled(false); // a plain text, shown in the secondary colour
        return;
    }
    QPointer<AppOrchestrator> orchestrator = m_orchestrator;
    const qsizetype count = std::min<qsizetype>(records.size(), MenuBarTexts::kRecentRecordCount);
    for (qsizetype i = 0; i < count; ++i) {
        const TranslationRecord &record = records.at(i);
        QAction *entry = submenu->addAction(symbolIcon(MenuBarTexts::recentRecordIcon(record)),
                                            MenuBarTexts::menuText(MenuBarTexts::recentRecordTitle(record)));
        entry->setData(record.id);
        const QUuid id = record.id;
        connect(entry, &QAction::triggered, this, [orchestrator, id] {
            if (orchestrator)
                orchestrator->showHistory(id);
        });
    }
    submenu->addSeparator();
    addCommand(submenu, localized(QStringLiteral("Show All..."), QStringLiteral("모두 보기...")),
               KeyCombination(Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier), [orchestrator] {
                   if (orchestrator)
                       orchestrator->showHistory(std::nullopt);
               });
}
