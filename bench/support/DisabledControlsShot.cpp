#include "DisabledControlsShot.h"

#include "WidgetPhotograph.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bench {

PhotographedText DisabledControlsShot::mixedGroup(ScreenShot &shot, bool dark, bool korean)
{
    QWidget window;
    if (dark)
        window.setPalette(darkPalette());
    window.setFont(pixelFont(korean ? QStringLiteral("NanumGothic") : QStringLiteral("DejaVu Sans"), 13));
    auto *layout = new QVBoxLayout(&window);
    const auto text = [korean](const char *english, const char *hangul) {
        return QString::fromUtf8(korean ? hangul : english);
    };
    auto *group = new QGroupBox(text("Sharing", "공유"));
    auto *inner = new QVBoxLayout(group);
    PhotographedText result;
    result.lines << group->title();
    const struct {
        const char *english;
        const char *hangul;
        bool radio;
        bool enabled;
        bool checked;
    } rows[] = {
        {"Share over the local network", "로컬 네트워크로 공유", false, false, true},
        {"Ask before each new device", "새 기기마다 먼저 묻기", false, true, true},
        {"Allow guests to read files", "손님이 파일을 읽도록 허용", false, true, false},
        {"Only devices on this list", "이 목록의 기기만", true, false, false},
        {"Any device that knows the code", "코드를 아는 모든 기기", true, true, true},
        {"Remember devices for a month", "한 달 동안 기기 기억", false, false, false},
    };
    for (const auto &row : rows) {
        QAbstractButton *button = row.radio ? static_cast<QAbstractButton *>(new QRadioButton)
                                            : static_cast<QAbstractButton *>(new QCheckBox);
        button->setText(text(row.english, row.hangul));
        button->setChecked(row.checked);
        button->setEnabled(row.enabled);
        inner->addWidget(button);
        result.lines << button->text();
    }
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *apply = new QPushButton(text("Apply", "적용"));
    apply->setEnabled(false);
    buttons->addWidget(new QPushButton(text("Reset", "초기화")));
    buttons->addWidget(apply);
    buttons->addWidget(new QPushButton(text("Close", "닫기")));
    layout->addLayout(buttons);
    window.adjustSize();
    result.image = photographWidget(shot, window);
    result.lines << buttonRow(window);
    return result;
}

PhotographedText DisabledControlsShot::disabledGroup(ScreenShot &shot, bool dark)
{
    QWidget window;
    if (dark)
        window.setPalette(darkPalette());
    window.setFont(pixelFont(QStringLiteral("Noto Sans"), 13));
    auto *layout = new QVBoxLayout(&window);
    PhotographedText result;
    auto *master = new QCheckBox(QStringLiteral("Use a proxy server"));
    layout->addWidget(master);
    result.lines << master->text();
    auto *group = new QGroupBox(QStringLiteral("Proxy settings"));
    auto *grid = new QGridLayout(group);
    const struct {
        const char *label;
        const char *value;
    } rows[] = {{"Address:", "proxy.example.com"}, {"Port:", "3128"}, {"User name:", "anna"}};
    result.lines << group->title();
    int r = 0;
    for (const auto &row : rows) {
        auto *edit = new QLineEdit(QString::fromUtf8(row.value));
        edit->setMinimumWidth(220);
        grid->addWidget(new QLabel(QString::fromUtf8(row.label)), r, 0);
        grid->addWidget(edit, r, 1);
        result.lines << QStringLiteral("%1 %2").arg(QString::fromUtf8(row.label), edit->text());
        ++r;
    }
    auto *bypass = new QCheckBox(QStringLiteral("Bypass the proxy for local addresses"));
    bypass->setChecked(true);
    grid->addWidget(bypass, r, 0, 1, 2);
    result.lines << bypass->text();
    group->setEnabled(false);
    layout->addWidget(group);
    window.adjustSize();
    result.image = photographWidget(shot, window);
    return result;
}

PhotographedText DisabledControlsShot::listWithDisabledLastRow(ScreenShot &shot, bool dark)
{
    QListWidget list;
    if (dark)
        list.setPalette(darkPalette());
    list.setFont(pixelFont(QStringLiteral("Noto Sans"), 13));
    const char *rows[] = {"English (United States)", "Deutsch (Deutschland)", "Français (France)",
                          "Español (España)", "Italiano (not installed)"};
    PhotographedText result;
    for (const char *row : rows) {
        auto *item = new QListWidgetItem(QString::fromUtf8(row), &list);
        result.lines << item->text();
    }
    QListWidgetItem *last = list.item(list.count() - 1);
    last->setFlags(last->flags() & ~Qt::ItemIsEnabled);
    list.resize(300, list.sizeHintForRow(0) * list.count() + 10);
    result.image = photographWidget(shot, list);
    return result;
}

PhotographedText DisabledControlsShot::labelledFields(ScreenShot &shot, int pixelSize)
{
    QWidget window;
    window.setFont(pixelFont(QStringLiteral("DejaVu Sans"), pixelSize));
    auto *grid = new QGridLayout(&window);
    const struct {
        const char *label;
        const char *placeholder;
        const char *button;
    } rows[] = {
        {"Find:", "Search in this folder", "Search"},
        {"Proxy:", "host:port, for example proxy.local:3128", "Test"},
        {"Tags:", "Separate tags with commas", "Add"},
    };
    PhotographedText result;
    int r = 0;
    for (const auto &row : rows) {
        auto *edit = new QLineEdit;
        edit->setPlaceholderText(QString::fromUtf8(row.placeholder));
        // Wide enough that the placeholder shows whole, in the window's font (which the field takes once laid out).
        edit->setMinimumWidth(QFontMetrics(window.font()).horizontalAdvance(edit->placeholderText()) + 40);
        grid->addWidget(new QLabel(QString::fromUtf8(row.label)), r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(new QPushButton(QString::fromUtf8(row.button)), r, 2);
        result.lines << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(row.label), edit->placeholderText(),
                                                       QString::fromUtf8(row.button));
        ++r;
    }
    window.adjustSize();
    result.image = photographWidget(shot, window);
    return result;
}

} // namespace bench
