/*
 * Turns one update result into a message box and returns without waiting for the user. The
 * result's kind decides the icon, the texts and the buttons; the box is then shown and lives on by
 * itself in the event loop. The download button acts later through a signal connection, so it
 * works on its own copy of the page address.
 */
#include "shell/updates/UpdateAnnouncement.h"

#include "core/settings/UiLanguage.h"
#include "platform/links/OutsideAddress.h"

#include <QMessageBox>
#include <QPushButton>

namespace UpdateAnnouncement {

void present(const UpdateCheckResult &result)
{
    // The box must outlive this call, so it is made on the heap without a parent; WA_DeleteOnClose
    // frees it when the user closes it.
    auto *box = new QMessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Quillora"));
    box->setTextFormat(Qt::PlainText);
    switch (result.kind) {
    case UpdateCheckResult::Kind::UpdateAvailable: {
        box->setIcon(QMessageBox::Information);
        box->setText(localized(QStringLiteral("A new version of Quillora is available"),
                               QStringLiteral("새 버전의 Quillora를 사용할 수 있습니다")));
        // Both versions go into one `arg` call, which fills %1 and %2 in a single pass: 1.2.0 and
        // 1.1.0 give "Quillora 1.2.0 is available; you have 1.1.0."
        box->setInformativeText(
            localized(QStringLiteral("Quillora %1 is available; you have %2. Open its download page?"),
                      QStringLiteral("Quillora %1을(를) 사용할 수 있습니다. 현재 버전은 %2입니다. 다운로드 페이지를 열까요?"))
                .arg(result.version, result.currentVersion));
        QPushButton *open = box->addButton(
            localized(QStringLiteral("Open Download Page"), QStringLiteral("다운로드 페이지 열기")), QMessageBox::AcceptRole);
        box->addButton(localized(QStringLiteral("Later"), QStringLiteral("나중에")), QMessageBox::RejectRole);
        box->setDefaultButton(open);
        // `result` is only a reference and may be gone when the button is clicked, hence the copy.
        // With `box` as context, the connection ends with the box.
        const QUrl page = result.pageUrl;
        QObject::connect(open, &QPushButton::clicked, box, [page] { OutsideAddress::open(page); });
        break;
    }
    case UpdateCheckResult::Kind::UpToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(localized(QStringLiteral("You're up to date!"), QStringLiteral("최신 버전을 사용하고 있습니다!")));
        box->setInformativeText(localized(QStringLiteral("Quillora %1 is currently the newest version available."),
                                          QStringLiteral("Quillora %1은(는) 현재 최신 버전입니다."))
                                    .arg(result.currentVersion));
        box->addButton(localized(QStringLiteral("OK"), QStringLiteral("확인")), QMessageBox::AcceptRole);
        break;
    case UpdateCheckResult::Kind::Failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(localized(QStringLiteral("Update check failed"), QStringLiteral("업데이트 확인 실패")));
        box->setInformativeText(result.message);
        box->addButton(localized(QStringLiteral("OK"), QStringLiteral("확인")), QMessageBox::AcceptRole);
        break;
    }
    // `show` instead of `exec` keeps the caller from blocking.
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace UpdateAnnouncement
