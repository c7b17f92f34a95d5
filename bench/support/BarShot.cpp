#include "BarShot.h"

#include "WidgetPhotograph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace bench {

namespace {

// Shows `text` as the application's tool tip at the top-left, in `palette` and `font`, and photographs it.
QImage photographToolTip(ScreenShot &shot, const QString &text, const QPalette &palette, const QFont &font)
{
    shot.hide();
    const QPalette before = QToolTip::palette();
    const QFont beforeFont = QToolTip::font();
    QToolTip::setPalette(palette);
    QToolTip::setFont(font);
    // The tip stands below and right of the pointer's position.
    QToolTip::showText(QPoint(4, 4), text);
    QWidget *tip = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!tip && clock.elapsed() < 5000) {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->inherits("QLabel") && widget->objectName() == QLatin1String("qtooltip_label") &&
                widget->isVisible())
                tip = widget;
        if (!tip)
            ScreenShot::pause(20);
    }
    const QImage image = tip ? photographShown(shot, *tip, tip->frameGeometry()) : QImage();
    // The tip deletes itself once hidden, so that the next one takes the palette and font set then.
    QToolTip::hideText();
    ScreenShot::pause(600);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QToolTip::setPalette(before);
    QToolTip::setFont(beforeFont);
    return image;
}

} // namespace

PhotographedText BarShot::toolTip(ScreenShot &shot, bool dark)
{
    const QStringList lines = dark ? QStringList{QStringLiteral("Translate the selected area again"),
                                                 QStringLiteral("with another language (Ctrl+Alt+T)")}
                                   : QStringList{QStringLiteral("Save a copy of the document under a new name"),
                                                 QStringLiteral("Shortcut: Ctrl+Shift+S")};
    PhotographedText result;
    result.lines = lines;
    result.image = photographToolTip(shot, lines.join(QLatin1Char('\n')),
                                     dark ? darkPalette() : QToolTip::palette(),
                                     pixelFont(dark ? QStringLiteral("Noto Sans") : QStringLiteral("DejaVu Sans"), 12));
    return result;
}

PhotographedText BarShot::richToolTip(ScreenShot &shot)
{
    PhotographedText result;
    result.lines << QStringLiteral("Auto-translate") << QStringLiteral("Translates the text under the pointer")
                 << QStringLiteral("as soon as you stop moving it.");
    result.image = photographToolTip(
        shot,
        QStringLiteral("<p style=\"white-space:pre\"><b>%1</b><br>%2<br>%3</p>")
            .arg(result.lines[0], result.lines[1], result.lines[2]),
        QToolTip::palette(), pixelFont(QStringLiteral("Noto Sans"), 13));
    return result;
}

PhotographedText BarShot::statusBar(ScreenShot &shot, bool dark, int pixelSize, bool korean)
{
    QMainWindow window;
    if (dark)
        window.setPalette(darkPalette());
    window.setCentralWidget(new QWidget);
    window.resize(620, 80);
    QStatusBar *bar = window.statusBar();
    bar->setFont(pixelFont(korean ? QStringLiteral("NanumGothic") : QStringLiteral("Noto Sans"), pixelSize));
    QPalette grey = bar->palette();
    grey.setColor(QPalette::WindowText, dark ? QColor(0x9a, 0x99, 0x96) : QColor(0x77, 0x76, 0x7b));
    bar->setPalette(grey);
    const QString message = korean ? QStringLiteral("2분 전에 문서/보고서.odt에 저장했습니다")
                                   : QStringLiteral("Saved to Documents/report.odt 2 minutes ago");
    const QStringList fields = korean ? QStringList{QStringLiteral("12행, 40열"), QStringLiteral("UTF-8")}
                                      : QStringList{QStringLiteral("Ln 12, Col 40"), QStringLiteral("UTF-8")};
    for (const QString &field : fields)
        bar->addPermanentWidget(new QLabel(field));
    bar->showMessage(message);
    window.move(0, 0);
    window.show();
    shot.hide();
    window.raise();
    PhotographedText result;
    result.lines << message + QLatin1Char(' ') + fields.join(QLatin1Char(' '));
    // Only the bar, as a user would drag over it.
    QRect rect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    result.image = photographShown(shot, window, rect);
    return result;
}

PhotographedText BarShot::tabs(ScreenShot &shot, bool dark, bool korean)
{
    QTabWidget tabs;
    if (dark)
        tabs.setPalette(darkPalette());
    tabs.setFont(pixelFont(korean ? QStringLiteral("NanumGothic") : QStringLiteral("Noto Sans"), 13));
    const auto text = [korean](const char *english, const char *hangul) {
        return QString::fromUtf8(korean ? hangul : english);
    };
    const QStringList names{text("General", "일반"), text("Appearance", "모양"), text("Shortcuts", "단축키"),
                            text("Advanced", "고급")};
    const QStringList page{text("Choose a theme and the size of the text.", "테마와 글자 크기를 고르세요."),
                           text("Changes apply to every open window.", "바뀐 설정은 열린 모든 창에 적용됩니다.")};
    for (const QString &name : names) {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel(page.join(QLatin1Char('\n'))));
        layout->addStretch(1);
        tabs.addTab(content, name);
    }
    tabs.setCurrentIndex(1);
    tabs.resize(std::max(tabs.sizeHint().width(), 420), 130);
    PhotographedText result;
    result.lines << names.join(QLatin1Char(' ')) << page;
    result.image = photographWidget(shot, tabs);
    return result;
}

PhotographedText BarShot::documentTabs(ScreenShot &shot, bool dark, bool korean)
{
    QTabWidget tabs;
    if (dark)
        tabs.setPalette(darkPalette());
    tabs.setFont(pixelFont(korean ? QStringLiteral("NanumGothic") : QStringLiteral("DejaVu Sans"), 12));
    tabs.setDocumentMode(true);
    tabs.setTabsClosable(true);
    const QStringList names =
        korean ? QStringList{QStringLiteral("보고서.odt"), QStringLiteral("메모.txt"), QStringLiteral("예산-2026.ods"),
                             QStringLiteral("제목 없음 1")}
               : QStringList{QStringLiteral("report.odt"), QStringLiteral("notes.txt"),
                             QStringLiteral("budget-2026.ods"), QStringLiteral("Untitled 1")};
    const QStringList text =
        korean ? QStringList{QStringLiteral("정오 전에 마리아에게 실적 자료를 보내고,"),
                             QStringLiteral("사무실에 둘 새 프린터를 데이비드에게 물어보세요.")}
               : QStringList{QStringLiteral("Remember to send the figures to Maria before noon,"),
                             QStringLiteral("and ask David about the new printer for the office.")};
    const QFont pageFont =
        pixelFont(korean ? QStringLiteral("NanumGothicCoding") : QStringLiteral("DejaVu Sans Mono"), 13);
    for (const QString &name : names) {
        auto *page = new QPlainTextEdit(text.join(QLatin1Char('\n')));
        page->setFont(pageFont);
        page->setFrameShape(QFrame::NoFrame);
        tabs.addTab(page, name);
    }
    tabs.setCurrentIndex(1);
    const int pageWidth = QFontMetrics(pageFont).horizontalAdvance(text[1]) + 30;
    tabs.resize(std::max(tabs.tabBar()->sizeHint().width() + 20, pageWidth), 110);
    PhotographedText result;
    result.lines << names.join(QLatin1Char(' ')) << text;
    result.image = photographWidget(shot, tabs);
    return result;
}

PhotographedText BarShot::progress(ScreenShot &shot, bool dark)
{
    QWidget window;
    if (dark)
        window.setPalette(darkPalette());
    window.setFont(pixelFont(QStringLiteral("Noto Sans"), 13));
    window.setFixedWidth(420);
    auto *layout = new QVBoxLayout(&window);
    auto *title = new QLabel(QStringLiteral("Copying 12 files to Backup"));
    auto *bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(45);
    bar->setTextVisible(true);
    auto *detail = new QLabel(QStringLiteral("budget-2026.ods, 3 of 12, about a minute left"));
    QFont small = window.font();
    small.setPixelSize(11);
    detail->setFont(small);
    QPalette grey = detail->palette();
    grey.setColor(QPalette::WindowText, dark ? QColor(0x8c, 0x8c, 0x8c) : QColor(0x80, 0x80, 0x80));
    detail->setPalette(grey);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel")));
    layout->addWidget(title);
    layout->addWidget(bar);
    layout->addWidget(detail);
    layout->addLayout(buttons);
    window.adjustSize();
    PhotographedText result;
    result.lines << title->text() << bar->text() << detail->text() << QStringLiteral("Cancel");
    result.image = photographWidget(shot, window);
    return result;
}

PhotographedText BarShot::toolBar(ScreenShot &shot, bool dark, bool korean, bool textUnder)
{
    QMainWindow window;
    if (dark)
        window.setPalette(darkPalette());
    window.setFont(pixelFont(korean ? QStringLiteral("NanumGothic") : QStringLiteral("Noto Sans"), 12));
    window.setCentralWidget(new QWidget);
    QToolBar *bar = window.addToolBar(QStringLiteral("Main"));
    bar->setMovable(false);
    bar->setToolButtonStyle(textUnder ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(textUnder ? QSize(24, 24) : QSize(16, 16));
    const struct {
        QStyle::StandardPixmap icon;
        const char *english;
        const char *hangul;
        bool enabled;
    } buttons[] = {
        {QStyle::SP_FileIcon, "New", "새 문서", true},
        {QStyle::SP_DialogOpenButton, "Open", "열기", true},
        {QStyle::SP_DialogSaveButton, "Save", "저장", false},
        {QStyle::SP_ArrowBack, "Undo", "실행 취소", true},
        {QStyle::SP_BrowserReload, "Refresh", "새로 고침", true},
        {QStyle::SP_DialogHelpButton, "Help", "도움말", true},
    };
    QStringList texts;
    for (const auto &button : buttons) {
        QAction *action = bar->addAction(QApplication::style()->standardIcon(button.icon),
                                         QString::fromUtf8(korean ? button.hangul : button.english));
        action->setEnabled(button.enabled);
        texts << action->text();
    }
    window.resize(bar->sizeHint().width() + 40, 120);
    window.move(0, 0);
    window.show();
    shot.hide();
    window.raise();
    PhotographedText result;
    result.lines << texts.join(QLatin1Char(' '));
    result.image = photographShown(shot, window, QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
    return result;
}

} // namespace bench
