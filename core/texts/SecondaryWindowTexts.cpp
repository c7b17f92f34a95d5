#include "core/texts/SecondaryWindowTexts.h"

#include "core/settings/UiLanguage.h"

#include "ProgramVersion.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

QString removeFontConfirmMessage(const QString &fontName)
{
    // Each language gets its whole sentence, because the name stands at a different place in each;
    // a shared prefix with the name added would not do.
    return localized(QStringLiteral("Are you sure you want to remove '") + fontName + QStringLiteral("'?"),
                     QStringLiteral("'") + fontName + QStringLiteral("' 폰트를 삭제하시겠습니까?"));
}

QString downloadFontConfirmMessage(const QString &fontName, const QString &sizeText)
{
    return localized(QStringLiteral("Download ") + fontName + QStringLiteral(" (") + sizeText + QStringLiteral(")?"),
                     fontName + QStringLiteral(" (") + sizeText + QStringLiteral(")을 다운로드할까요?"));
}

QString languagePackMissingMessage(const QString &languageName)
{
    return localized(languageName + QStringLiteral(" language pack is not installed.\nWould you like to download it now?"),
                     languageName + QStringLiteral(" 언어팩이 설치되지 않았습니다.\n지금 다운로드할까요?"));
}

QString languagePackDownloadHint()
{
    return localized(QStringLiteral("If an authentication window asks for your password, enter it to install the "
                                     "package.\nIt may look frozen, but the download is in progress.\nThis can take a "
                                     "few minutes depending on your network."),
                     QStringLiteral("인증 창에서 암호를 물으면 입력해 패키지 설치를 허용해주세요.\n화면이 멈춘 것처럼 "
                                     "보일 수 있지만 정상적으로 진행 중입니다.\n네트워크 환경에 따라 몇 분 정도 걸릴 수 "
                                     "있습니다."));
}

QString minutesAgoText(qint64 minutes)
{
    const QString count = QString::number(minutes);
    return localized(count + QStringLiteral(" min ago"), count + QStringLiteral("분 전"));
}

QString relativeTimeText(const QDateTime &date, const QDateTime &now)
{
    // Qt's msecsTo() returns 0 when either date is invalid, so an invalid date also reads "Just
    // now".
    const qint64 elapsedMs = date.msecsTo(now);
    if (elapsedMs < 60 * 1000)
        return localized(QStringLiteral("Just now"), QStringLiteral("방금 전"));
    // The division rounds down: 119,999 ms gives 1 minute, and 59 min 59 s gives 59. From
    // 3,600,000 ms on, the calendar day decides.
    if (elapsedMs < 3600 * 1000)
        return minutesAgoText(elapsedMs / (60 * 1000));

    // Both dates are turned to local time before their days are compared, so the label changes at
    // local midnight and not after 24 hours: at 01:00, an entry from 23:00 is "Yesterday" though
    // only two hours old.
    const QDateTime local = date.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString time = shortTimeText(local.time());
    if (local.date() == today)
        return localized(QStringLiteral("Today"), QStringLiteral("오늘")) + QLatin1Char(' ') + time;
    if (local.date() == today.addDays(-1))
        return localized(QStringLiteral("Yesterday"), QStringLiteral("어제")) + QLatin1Char(' ') + time;
    // Month and day are not padded and the year is left out: 5 March of any year starts with
    // "3/5".
    return QStringLiteral("%1/%2 %3").arg(local.date().month()).arg(local.date().day()).arg(time);
}

QString shortTimeText(const QTime &time)
{
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        return time.toString(QStringLiteral("HH:mm"));
    return locale.toString(time, QLocale::ShortFormat);
}

QString fontPreviewSampleText(const QString &code)
{
    // The keys are whole table codes. English has no row of its own and takes the default sentence
    // below, as does a bare "zh".
    static const QHash<QString, QString> sentences = {
        {QStringLiteral("ko"), QStringLiteral("번역된 텍스트가 이렇게 표시됩니다.")},
        {QStringLiteral("ja"), QStringLiteral("翻訳されたテキストはこのように表示されます。")},
        {QStringLiteral("zh-Hans"), QStringLiteral("翻译后的文本将以这种方式显示。")},
        {QStringLiteral("zh-Hant"), QStringLiteral("翻譯後的文字將以這種方式顯示。")},
        {QStringLiteral("fr"), QStringLiteral("Le texte traduit s'affichera de cette façon.")},
        {QStringLiteral("de"), QStringLiteral("Der übersetzte Text wird so angezeigt.")},
        {QStringLiteral("es"), QStringLiteral("El texto traducido se mostrará de esta manera.")},
        {QStringLiteral("it"), QStringLiteral("Il testo tradotto verrà visualizzato in questo modo.")},
        {QStringLiteral("pt"), QStringLiteral("O texto traduzido será exibido desta forma.")},
        {QStringLiteral("ru"), QStringLiteral("Переведённый текст будет отображаться так.")},
        {QStringLiteral("ar"), QStringLiteral("سيتم عرض النص المترجم بهذه الطريقة.")},
        {QStringLiteral("nl"), QStringLiteral("De vertaalde tekst wordt op deze manier weergegeven.")},
        {QStringLiteral("hi"), QStringLiteral("अनुवादित पाठ इस तरह प्रदर्शित होगा।")},
        {QStringLiteral("id"), QStringLiteral("Teks terjemahan akan ditampilkan seperti ini.")},
        {QStringLiteral("pl"), QStringLiteral("Przetłumaczony tekst będzie wyświetlany w ten sposób.")},
        {QStringLiteral("th"), QStringLiteral("ข้อความที่แปลแล้วจะแสดงในลักษณะนี้")},
        {QStringLiteral("tr"), QStringLiteral("Çevrilen metin bu şekilde görüntülenecektir.")},
        {QStringLiteral("uk"), QStringLiteral("Перекладений текст буде відображатися так.")},
        {QStringLiteral("vi"), QStringLiteral("Văn bản dịch sẽ được hiển thị như thế này.")},
    };
    return sentences.value(code, QStringLiteral("The quick brown fox jumps over the lazy dog."));
}

QString programInfoText(const QVariant &value, const QString &fallback)
{
    // The type is tested before the conversion, since toString() would also turn a number into
    // text: a value holding the integer 5 gives the fallback, not "5".
    if (value.typeId() != QMetaType::QString)
        return fallback;
    const QString text = value.toString();
    return text.isEmpty() ? fallback : text;
}

QString appVersionString()
{
    // The version macro must expand to a string literal, because QStringLiteral builds its text at
    // compile time.
    return programInfoText(QVariant(QStringLiteral(QUILLORA_VERSION_TEXT)), QStringLiteral("0.0.1"));
}

QString appBuildNumber()
{
    return programInfoText(QVariant(QStringLiteral(QUILLORA_BUILD_TEXT)), QStringLiteral("1"));
}

QString formatElapsedTime(const QDateTime &start, const QDateTime &now)
{
    // A start later than now would give negative seconds, so the count is held at 0 and shows
    // "0:00". For 125,900 ms the division gives 125 seconds, shown as "2:05".
    const qint64 seconds = std::max<qint64>(0, start.msecsTo(now) / 1000);
    return QString::asprintf("%d:%02d", int(seconds / 60), int(seconds % 60));
}
