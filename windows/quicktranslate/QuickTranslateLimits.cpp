#include "windows/quicktranslate/QuickTranslateLimits.h"

#include "core/settings/UiLanguage.h"

#include <QLocale>

namespace QuickTranslateLimits {

namespace {

// "5,000,000" in both interface languages.
QString grouped(qsizetype number)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qlonglong(number));
}

} // namespace

qsizetype characterCount(const QString &text)
{
    qsizetype count = text.size();
    const QChar *data = text.constData();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (data[i].isHighSurrogate() && data[i + 1].isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return count;
}

QString tooLongMessage(qsizetype characters)
{
    return localized(QStringLiteral("The text is too long to translate: %1 characters. The limit is %2 characters."),
                     QStringLiteral("번역하기에 텍스트가 너무 깁니다: %1자. 최대 %2자까지 번역할 수 있습니다."))
        .arg(grouped(characters), grouped(kMaxRequestCharacters));
}

QString pasteTooLongMessage(qsizetype characters)
{
    return localized(QStringLiteral("The pasted text is too long: %1 characters. The limit is %2 characters; "
                                    "nothing was pasted."),
                     QStringLiteral("붙여 넣은 텍스트가 너무 깁니다: %1자. 최대 %2자까지 넣을 수 있어 붙여 넣지 "
                                    "않았습니다."))
        .arg(grouped(characters), grouped(kMaxRequestCharacters));
}

} // namespace QuickTranslateLimits
