#include "DialogShot.h"

#include "WidgetPhotograph.h"

#include <QCoreApplication>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace bench {


DialogShot::Shot DialogShot::messageBox(ScreenShot &shot, const QStringList &text, bool dark)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Backup"), text.join(QLatin1Char('\n')),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    if (dark)
        box.setPalette(darkPalette());
    box.setModal(false);
    box.adjustSize();
    Shot result;
    result.lines = text;
    result.image = photographWidget(shot, box);
    // The buttons make one more line, in the order the style lays them out.
    result.lines << buttonRow(box);
    return result;
}

DialogShot::Shot DialogShot::koreanMessageBox(ScreenShot &shot, const QStringList &text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("백업"), text.join(QLatin1Char('\n')), QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("NanumGothic"));
    font.setPixelSize(14);
    box.setFont(font);
    box.addButton(QStringLiteral("다시 시도"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("취소"), QMessageBox::RejectRole);
    box.setModal(false);
    box.adjustSize();
    Shot result;
    result.lines = text;
    result.image = photographWidget(shot, box);
    result.lines << buttonRow(box);
    return result;
}

DialogShot::Shot DialogShot::saveQuestion(ScreenShot &shot, bool korean)
{
    QMessageBox box(QMessageBox::Question, korean ? QStringLiteral("저장") : QStringLiteral("Save"),
                    korean ? QStringLiteral("닫기 전에 보고서.odt의 변경 사항을 저장할까요?")
                           : QStringLiteral("Save the changes to report.odt before closing?"),
                    QMessageBox::NoButton);
    box.setTextFormat(Qt::PlainText);
    box.setFont(pixelFont(korean ? QStringLiteral("NanumBarunGothic") : QStringLiteral("Noto Sans"), 13));
    // Short enough that the box does not wrap it.
    const QString detail = korean ? QStringLiteral("저장하지 않으면 변경 사항을 잃습니다.")
                                  : QStringLiteral("Your changes are lost if you do not save.");
    box.setInformativeText(detail);
    box.addButton(korean ? QStringLiteral("저장 안 함") : QStringLiteral("Close Without Saving"),
                  QMessageBox::DestructiveRole);
    box.addButton(korean ? QStringLiteral("취소") : QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.addButton(korean ? QStringLiteral("저장") : QStringLiteral("Save"), QMessageBox::AcceptRole);
    // The explanation in grey, as the common desktop themes show secondary text.
    if (QLabel *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
        QPalette grey = informative->palette();
        grey.setColor(QPalette::WindowText, QColor(0x77, 0x76, 0x7b));
        informative->setPalette(grey);
    }
    box.setModal(false);
    box.adjustSize();
    Shot result;
    result.lines << box.text() << detail;
    result.image = photographWidget(shot, box);
    result.lines << buttonRow(box);
    return result;
}

DialogShot::Shot DialogShot::placeholderForm(ScreenShot &shot, int pixelSize)
{
    QWidget form;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    form.setFont(font);
    auto *layout = new QFormLayout(&form);
    const QStringList labels{QStringLiteral("Name:"), QStringLiteral("Email:")};
    const QStringList placeholders{QStringLiteral("Your full name"), QStringLiteral("name@example.com")};
    Shot result;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        auto *edit = new QLineEdit;
        edit->setPlaceholderText(placeholders[i]);
        edit->setMinimumWidth(pixelSize * 20);
        layout->addRow(labels[i], edit);
        result.lines << labels[i] + QLatin1Char(' ') + placeholders[i];
    }
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search files and folders"));
    layout->addRow(search);
    result.lines << search->placeholderText();
    form.adjustSize();
    result.image = photographWidget(shot, form);
    return result;
}

DialogShot::Shot DialogShot::optionsGroup(ScreenShot &shot, bool dark)
{
    QWidget window;
    if (dark)
        window.setPalette(darkPalette());
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(14);
    window.setFont(font);
    auto *layout = new QVBoxLayout(&window);
    auto *group = new QGroupBox(QStringLiteral("Privacy and history"));
    auto *inner = new QVBoxLayout(group);
    Shot result;
    result.lines << group->title();
    const QStringList checks{QStringLiteral("Keep a history of translations"),
                             QStringLiteral("Send anonymous usage statistics"),
                             QStringLiteral("Share the history with other devices")};
    for (qsizetype i = 0; i < checks.size(); ++i) {
        auto *box = new QCheckBox(checks[i]);
        box->setChecked(i == 0);
        box->setEnabled(i + 1 < checks.size());
        inner->addWidget(box);
        result.lines << checks[i];
    }
    const QStringList radios{QStringLiteral("Delete entries after thirty days"),
                             QStringLiteral("Never delete entries")};
    for (qsizetype i = 0; i < radios.size(); ++i) {
        auto *radio = new QRadioButton(radios[i]);
        radio->setChecked(i == 0);
        inner->addWidget(radio);
        result.lines << radios[i];
    }
    layout->addWidget(group);
    window.adjustSize();
    result.image = photographWidget(shot, window);
    return result;
}

DialogShot::Shot DialogShot::settingsRows(ScreenShot &shot, bool dark)
{
    QWidget window;
    if (dark)
        window.setPalette(darkPalette());
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(14);
    window.setFont(font);
    window.setFixedWidth(460);
    auto *layout = new QVBoxLayout(&window);
    const struct {
        const char *title;
        const char *description;
    } rows[] = {
        {"Automatic updates", "Download new versions in the background"},
        {"Notifications", "Show a banner when a translation is ready"},
        {"Launch at login", "Start in the tray when you sign in"},
    };
    Shot result;
    for (const auto &row : rows) {
        auto *line = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(QString::fromUtf8(row.title));
        auto *description = new QLabel(QString::fromUtf8(row.description));
        QFont small = font;
        small.setPixelSize(12);
        description->setFont(small);
        QPalette grey = description->palette();
        grey.setColor(QPalette::WindowText, dark ? QColor(0x8c, 0x8c, 0x8c) : QColor(0x88, 0x88, 0x88));
        description->setPalette(grey);
        texts->addWidget(title);
        texts->addWidget(description);
        line->addLayout(texts, 1);
        line->addWidget(new QCheckBox);
        layout->addLayout(line);
        layout->addSpacing(8);
        result.lines << title->text() << description->text();
    }
    window.adjustSize();
    result.image = photographWidget(shot, window);
    return result;
}

DialogShot::Shot DialogShot::fileList(ScreenShot &shot, int iconSize)
{
    QListWidget list;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    list.setFont(font);
    list.setIconSize(QSize(iconSize, iconSize));
    list.setFrameShape(QFrame::NoFrame);
    const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    Shot result;
    const struct {
        const char *name;
        bool isFolder;
    } entries[] = {{"Invoices", true},           {"Photos from the trip", true}, {"budget-2026.ods", false},
                   {"meeting-notes.txt", false}, {"Quarterly report.pdf", false}};
    for (const auto &entry : entries) {
        list.addItem(new QListWidgetItem(entry.isFolder ? folder : file, QString::fromUtf8(entry.name)));
        result.lines << QString::fromUtf8(entry.name);
    }
    list.resize(320, list.sizeHintForRow(0) * int(std::size(entries)) + 12);
    result.image = photographWidget(shot, list);
    return result;
}

} // namespace bench
