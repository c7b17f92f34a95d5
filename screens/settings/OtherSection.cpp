/*
 * Builds two captioned check boxes and ties each to one setting in both directions. A click goes
 * through toggled to the AppSettings setter, and a change signal from AppSettings goes back to the
 * box with the box's signals blocked. AppSettings holds the value; the boxes only mirror it.
 */
#include "screens/settings/OtherSection.h"

#include "core/settings/AppSettings.h"
#include "core/settings/UiLanguage.h"
#include "screens/settings/CaptionedToggle.h"

#include <QCheckBox>
#include <QVBoxLayout>

OtherSection::OtherSection(AppSettings &settings, QWidget *parent)
    : QGroupBox(localized(QStringLiteral("Other"), QStringLiteral("기타")), parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *autoCopy = new CaptionedToggle(
        localized(QStringLiteral("Auto-copy to Clipboard"), QStringLiteral("자동 클립보드 복사")),
        localized(QStringLiteral("Automatically copy translated text to clipboard."),
                  QStringLiteral("번역 완료 시 번역문을 자동으로 클립보드에 복사합니다.")),
        this);
    // The value is set before toggled is connected, so building the section writes nothing to the
    // settings.
    autoCopy->toggle()->setChecked(settings.autoCopyToClipboard());
    connect(autoCopy->toggle(), &QCheckBox::toggled, &settings, &AppSettings::setAutoCopyToClipboard);
    // The toggle is the context object, so the connection ends with it and the captured pointer is
    // not used afterwards.
    connect(&settings, &AppSettings::autoCopyToClipboardChanged, autoCopy, [&settings, autoCopy] {
        // Without the blocker, setChecked() would emit toggled and call the setter again from
        // within its own change signal.
        const QSignalBlocker block(autoCopy->toggle());
        autoCopy->toggle()->setChecked(settings.autoCopyToClipboard());
    });
    layout->addWidget(autoCopy);

    auto *preprocessing = new CaptionedToggle(
        localized(QStringLiteral("Text Preprocessing"), QStringLiteral("텍스트 전처리")),
        localized(QStringLiteral("Merge line breaks from OCR into natural sentences before translation."),
                  QStringLiteral("번역 전 OCR 줄바꿈을 자연스러운 문장으로 병합합니다.")),
        this);
    preprocessing->toggle()->setChecked(settings.ocrTextPreprocessing());
    connect(preprocessing->toggle(), &QCheckBox::toggled, &settings, &AppSettings::setOcrTextPreprocessing);
    // Follows changes made elsewhere, with the same blocked update as the box above.
    connect(&settings, &AppSettings::ocrTextPreprocessingChanged, preprocessing, [&settings, preprocessing] {
        const QSignalBlocker block(preprocessing->toggle());
        preprocessing->toggle()->setChecked(settings.ocrTextPreprocessing());
    });
    layout->addWidget(preprocessing);
}
