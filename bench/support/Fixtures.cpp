/*
 * Supplies the inputs of the benchmarks: sample sentences in many scripts, and pictures with known
 * text in them. The text lists are plain data, and label() turns such lines into a picture through
 * a real widget, while desktopScreen() paints its windows directly with QPainter. onCanvas()
 * brings a finished text picture to a fixed size. No state is kept between calls, so equal
 * arguments give equal content as long as the installed fonts and the widget style stay the same.
 * The functions that draw text need a running QGuiApplication, and label() needs a full
 * QApplication because it creates a widget.
 */
#include "Fixtures.h"

#include "TextFixture.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

namespace bench {

// The list is built anew on each call and handed over to the caller. Each entry is one sentence or
// thought split into two lines, and its fields follow the order of Paragraph: language, script,
// family, lines, rightToLeft. Only the Arabic entry sets the last field; the others rely on its
// default of false.
std::vector<Paragraph> paragraphs()
{
    // Shared by the Cyrillic and Vietnamese entries too, not just by those whose script is
    // "Latin".
    const QString latin = QStringLiteral("Noto Sans");
    // The family must match the script. Qt silently substitutes another font for a missing family,
    // so a run would then measure different glyphs. Simplified and Traditional Chinese name
    // separate families because characters with the same code point can have different regional
    // shapes.
    return {
        {"en", "Latin", latin,
         {"The weather service expects heavy rain tomorrow morning,",
          "so the outdoor concert has been moved to the city hall."}},
        {"fr", "Latin", latin,
         {"Le musée sera fermé lundi prochain pour des travaux,",
          "mais la bibliothèque reste ouverte jusqu'à vingt heures."}},
        {"de", "Latin", latin,
         {"Die Straßenbahn fährt heute wegen einer Baustelle nicht,",
          "bitte benutzen Sie den Ersatzbus vor dem Rathaus."}},
        {"es", "Latin", latin,
         {"El tren de las ocho llegará con quince minutos de retraso,",
          "así que los pasajeros pueden esperar en la cafetería."}},
        {"pt", "Latin", latin,
         {"A reunião foi adiada para quinta-feira à tarde,",
          "porque o diretor ainda não voltou da viagem."}},
        {"it", "Latin", latin,
         {"Il negozio in fondo alla via vende pane fresco ogni mattina,",
          "ma la domenica è aperto soltanto fino a mezzogiorno."}},
        {"nl", "Latin", latin,
         {"De bibliotheek is vanaf volgende week ook op zondag open,",
          "zodat studenten meer tijd hebben om te studeren."}},
        {"id", "Latin", latin,
         {"Pasar tradisional di dekat stasiun buka setiap pagi,",
          "dan banyak penduduk membeli sayur segar di sana."}},
        {"pl", "Latin", latin,
         {"Pociąg do Krakowa odjeżdża z peronu czwartego,",
          "a bilety można kupić w automacie przy wejściu."}},
        {"tr", "Latin", latin,
         {"Yarın sabah erken saatlerde şiddetli yağmur bekleniyor,",
          "bu yüzden açık hava konseri belediye binasına taşındı."}},
        {"vi", "Vietnamese", latin,
         {"Ngày mai trời sẽ mưa lớn vào buổi sáng,",
          "vì vậy buổi hòa nhạc ngoài trời được dời vào hội trường."}},
        {"ru", "Cyrillic", latin,
         {"Завтра утром ожидается сильный дождь,",
          "поэтому концерт перенесли в здание городской ратуши."}},
        {"uk", "Cyrillic", latin,
         {"Завтра вранці очікується сильний дощ,",
          "тому концерт перенесли до приміщення міської ради."}},
        {"ko", "Hangul", QStringLiteral("NanumGothic"),
         {"내일 아침에는 많은 비가 내릴 예정이므로",
          "야외 공연은 시청 대강당으로 옮겨서 진행합니다."}},
        {"ja", "Japanese", QStringLiteral("Noto Sans CJK JP"),
         {"明日の朝は強い雨が降る予報なので、",
          "野外コンサートは市役所のホールで行います。"}},
        {"zh-Hans", "Han", QStringLiteral("Noto Sans CJK SC"),
         {"天气预报说明天早上会下大雨，",
          "所以户外音乐会改在市政厅举行。"}},
        {"zh-Hant", "Han", QStringLiteral("Noto Sans CJK TC"),
         {"天氣預報說明天早上會下大雨，",
          "所以戶外音樂會改在市政廳舉行。"}},
        {"ar", "Arabic", QStringLiteral("Noto Sans Arabic"),
         {"تتوقع الأرصاد هطول أمطار غزيرة صباح الغد",
          "لذلك نقلت الحفلة الموسيقية إلى قاعة البلدية"}, true},
        {"hi", "Devanagari", QStringLiteral("Noto Sans Devanagari"),
         {"कल सुबह तेज बारिश होने की संभावना है,",
          "इसलिए संगीत कार्यक्रम नगर भवन में होगा।"}},
        {"th", "Thai", QStringLiteral("Noto Sans Thai"),
         {"พรุ่งนี้เช้าคาดว่าจะมีฝนตกหนัก",
          "ดังนั้นคอนเสิร์ตจึงย้ายไปจัดที่ศาลาว่าการเมือง"}},
    };
}

// `size` decides the result: a larger text picture is cut at the right and bottom edges, a smaller
// one leaves white around it. Nothing is scaled, so the glyphs keep their pixel height.
QImage onCanvas(const QImage &text, const QSize &size)
{
    QImage canvas(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill has to come before any drawing. It also
    // gives transparent parts of `text` a white ground, as RGB32 has no alpha.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(QPoint(0, 0), text);
    return canvas;
}

// The widget is never shown; grab() renders it off screen. Word wrap stays off, so each entry of
// `lines` remains one line and is cut if it is wider than `size` allows.
QImage label(const QStringList &lines, const QString &family, int pixelSize, const QSize &size)
{
    QLabel widget(lines.join(QLatin1Char('\n')));
    QFont font(family);
    // Pixels rather than points, so the text height does not depend on the screen's DPI.
    font.setPixelSize(pixelSize);
    widget.setFont(font);
    // A QLabel centres its text vertically by default; AlignTop pins the first line to the top
    // margin whatever the height.
    widget.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    widget.setContentsMargins(8, 8, 8, 8);
    widget.setFixedSize(size);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Already broken into lines of similar width, because label() does not wrap them.
QStringList englishLabelLines()
{
    return {QStringLiteral("Your changes have been saved. The next backup runs tonight at"),
            QStringLiteral("eleven. Files that are open in another program are skipped and"),
            QStringLiteral("copied the next time. To change the schedule, open Preferences"),
            QStringLiteral("and choose Backup, then pick the days and the hour you prefer.")};
}

// The same message as the English lines, also in four pieces, so a comparison of the two varies
// the script and not the content.
QStringList koreanLabelLines()
{
    return {QStringLiteral("변경 사항이 저장되었습니다. 다음 백업은 오늘 밤 열한 시에"),
            QStringLiteral("실행됩니다. 다른 프로그램에서 열려 있는 파일은 건너뛰고"),
            QStringLiteral("다음 번에 복사합니다. 일정을 바꾸려면 환경 설정을 열고"),
            QStringLiteral("백업을 선택한 다음 원하는 요일과 시간을 고르세요.")};
}

// The layout is fixed in pixels. Each window gets a white body, a grey title bar of 28 pixels and
// the same prose repeated at its own text size, so the windows differ in glyph size and in the
// amount of text but not in wording.
QImage desktopScreen()
{
    QImage screen(1920, 1080, QImage::Format_RGB32);
    screen.fill(QColor(58, 96, 128));
    QPainter painter(&screen);
    const QStringList prose{
        QStringLiteral("Quarterly report: revenue grew by eleven percent compared with the same period last year,"),
        QStringLiteral("driven mostly by subscriptions in Europe and a steady recovery of hardware sales in Asia."),
        QStringLiteral("Operating costs stayed flat, although the new office in Lisbon added rent and hiring costs."),
        QStringLiteral("The board approved the budget for the next two quarters and asked for a review in March."),
        QStringLiteral("Action items: finish the migration of the billing system, update the privacy notice,"),
        QStringLiteral("and prepare the release notes for version four before the end of the month."),
    };
    // `pixelSize` applies to the body text only, as titles are drawn at 13 in every window.
    // `paragraphs` is an upper limit: a window that is too low for them shows fewer lines.
    struct Window {
        QRect frame;
        int pixelSize;
        int paragraphs;
    } windows[] = {
        {{40, 40, 1000, 620}, 15, 4},
        {{1080, 40, 800, 480}, 14, 3},
        {{1080, 560, 800, 480}, 16, 3},
        {{40, 700, 1000, 340}, 13, 2},
    };
    for (const Window &w : windows) {
        painter.fillRect(w.frame, Qt::white);
        // Painted after the white body, which would otherwise cover the bar.
        painter.fillRect(QRect(w.frame.topLeft(), QSize(w.frame.width(), 28)), QColor(230, 230, 230));
        QFont title(QStringLiteral("Noto Sans"));
        title.setPixelSize(13);
        title.setBold(true);
        painter.setFont(title);
        painter.setPen(Qt::black);
        // drawText() with a point takes the baseline, not the top of the text, so 19 puts the
        // title inside the 28-pixel bar.
        painter.drawText(w.frame.topLeft() + QPoint(12, 19), QStringLiteral("Meeting notes - Editor"));
        QFont body(QStringLiteral("Noto Sans"));
        body.setPixelSize(w.pixelSize);
        painter.setFont(body);
        // Truncated to whole pixels: size 15 gives int(22.5) = 22, size 13 gives int(19.5) = 19.
        const int lineHeight = int(w.pixelSize * 1.5);
        // `y` is the lower reference of a line, as the text rectangle starts at y - lineHeight +
        // 4. In the first window y is 40 + 28 + 22 + 8 = 98 and the first rectangle starts at 80,
        // 12 pixels below the title bar.
        int y = w.frame.top() + 28 + lineHeight + 8;
        for (int p = 0; p < w.paragraphs && y < w.frame.bottom(); ++p) {
            for (const QString &line : prose) {
                // Stops lines that would run over the lower edge. The window at top 560 with size
                // 16 starts its third paragraph at y = 932 with 24 pixels per line: the fourth
                // line gives 1004 + 24 = 1028 and fits in 1040, the fifth gives 1052 and is left
                // out. The break leaves only this paragraph; the outer loop has its own test.
                if (y + lineHeight > w.frame.top() + w.frame.height())
                    break;
                // TextSingleLine prevents wrapping, so each prose entry takes exactly one line
                // height; whatever is too wide is clipped at the rectangle.
                painter.drawText(QRect(w.frame.left() + 12, y - lineHeight + 4, w.frame.width() - 24, lineHeight),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
                y += lineHeight;
            }
            // Half a line of space between paragraphs, 11 pixels for a line height of 22.
            y += lineHeight / 2;
        }
    }
    return screen;
}

} // namespace bench
