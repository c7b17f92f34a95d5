// The result popup window under the offscreen platform with Reduce Motion on, so that every frame is final at
// once: show, update, "Show Original", the grip with synthetic mouse events, and a user drag.
#include "core/fonts/FontManager.h"
#include "core/settings/AppSettings.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/screens/Screens.h"
#include "windows/popup/PopupGeometry.h"
#include "windows/popup/PopupResizeGrip.h"
#include "windows/popup/PopupText.h"
#include "windows/popup/ProgramMoves.h"
#include "windows/popup/TranslationPopupView.h"
#include "windows/popup/TranslationPopupWindow.h"

#include "QtPrinters.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

std::string show(const QRectF &r)
{
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + ", "
        + std::to_string(r.height()) + ")";
}

// Equal texts give states with equal content, which the tests use when they send the same update
// twice.
TranslationState completed(const QString &translated, const QString &source)
{
    TranslationResult result;
    result.translatedText = translated;
    result.sourceText = source;
    result.sourceLanguage = Language::fromIdentifier(QStringLiteral("en"));
    return TranslationState::completed(result);
}

// The text is laid out 32 narrower than the popup, so a popup of 320 is measured at 288. The font
// size is fixed at 13, as in SetUp, so this does not serve a test that changes the size.
double textHeight(const QString &text, double width)
{
    return PopupText::measuredHeight(text, FontManager::shared()->popupNSFont(13), width - 32);
}

// Takes the global position because the target may move or change size between events, and maps it
// to a local one at the moment of sending. A move has no causing button, only held ones, and a
// release is sent with none held. The event is handled before this returns, so the frame can be
// checked at once.
void sendMouse(QWidget *target, QEvent::Type type, const QPointF &global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class TranslationPopupTest : public ::testing::Test {
protected:
    // The settings are shared by the whole process, so the ones that decide the popup's size are
    // set before each test. With Reduce Motion on, a frame can be compared right after the call
    // that changes it.
    void SetUp() override
    {
        AccessibilityPrefs::setReduceMotionOverride(true);
        AppSettings::shared().setPopupFontSize(13);
        AppSettings::shared().setPopupFontName(QStringLiteral("system"));
        AppSettings::shared().setMatchPopupWidthToSelection(false);
        testsupport::clearAppLanguage();
        m_screen = *Screens::primary();
    }
    // Drops the motion override, including the one a test sets to false for itself. The settings
    // keep their last values until the next SetUp.
    void TearDown() override { AccessibilityPrefs::clearOverrides(); }

    ScreenRef m_screen;
};

// The grip's place: the bottom-right 16 x 16 of the visible card, in the window's coordinates.
QRect gripAtCardCorner(const TranslationPopupWindow &popup)
{
    // The card's frame is in screen coordinates and the grip's geometry in the window's, hence the
    // shift. QRect::right() is the last pixel inside, so 1 is added: a card 320 wide at 0 has
    // right() 319 and its grip starts at 304.
    const QRect card = popup.cardFrame().toRect().translated(-popup.geometry().topLeft());
    return QRect(card.right() + 1 - 16, card.bottom() + 1 - 16, 16, 16);
}

} // namespace

TEST_F(TranslationPopupTest, ShowsUpdatesTogglesAndResizes)
{
    const QRectF selection(100, 100, 200, 50);
    const QRectF screen = m_screen.geometry;
    TranslationPopupWindow popup;
    popup.showPopup(TranslationState::recognizing(), m_screen, selection);
    ASSERT_TRUE(popup.isVisible());
    // The popup starts 8 below the selection: 100 + 50 + 8 = 158, with the progress state's size
    // of 320 x 100.
    EXPECT_EQ(popup.frame(), QRectF(screen.x() + 100, screen.y() + 158, 320, 100));
    ASSERT_NE(popup.resizeGrip(), nullptr);
    const QRectF progressCard = popup.cardFrame();
    EXPECT_TRUE(popup.frame().contains(progressCard)) << show(progressCard);
    EXPECT_LT(progressCard.height(), popup.frame().height()) << "the progress card is shorter than its frame";
    EXPECT_LE(std::abs(progressCard.center().y() - popup.frame().center().y()), 1) << "and centred in it";
    // The grip follows the visible card, not the frame, which is taller in this state. At the
    // frame's corner it would float below the card.
    EXPECT_EQ(popup.resizeGrip()->geometry(), gripAtCardCorner(popup));
    EXPECT_FALSE(popup.userDidDrag()) << "the program's own placement is no drag";

    popup.updatePopup(TranslationState::translating(), m_screen, selection);
    EXPECT_EQ(popup.frame(), QRectF(screen.x() + 100, screen.y() + 158, 320, 100));
    EXPECT_EQ(popup.view()->findChild<QLabel *>(QStringLiteral("progressText"))->text(), QStringLiteral("Translating..."));

    // Completed: taller, same top edge, and the text fits its area exactly (measured as it is laid out).
    const QString translated = QStringLiteral("The first line of the translation\nsecond line\nthird line\nfourth line\nfifth");
    const QString source = QStringLiteral("Die erste Zeile\nzweite Zeile\ndritte Zeile");
    popup.updatePopup(completed(translated, source), m_screen, selection);
    // The measured text plus 84, with the same floor of 100 as in the geometry rules. The
    // assertion below makes sure the floor is not what decides, or the frame check would say
    // nothing about the measurement.
    const double completedHeight = std::max(textHeight(translated, 320) + 84, 100.0);
    ASSERT_GT(completedHeight, 100);
    EXPECT_EQ(popup.frame(), QRectF(screen.x() + 100, screen.y() + 158, 320, completedHeight)) << show(popup.frame());
    // Lets the pending layout run before the text areas and scroll bars are read.
    testsupport::processEvents();
    auto *translatedText = popup.view()->findChild<QTextEdit *>(QStringLiteral("translatedText"));
    ASSERT_NE(translatedText, nullptr);
    EXPECT_EQ(translatedText->toPlainText(), translated);
    EXPECT_EQ(translatedText->verticalScrollBar()->maximum(), 0) << "the measured height holds the text";

    // Copy: the whole translation as plain text, with its feedback.
    auto *copy = popup.view()->findChild<QPushButton *>(QStringLiteral("copy"));
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard), translated);
    EXPECT_TRUE(popup.view()->didCopy());
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    // The feedback must end by itself, without another update; the wait allows it up to three
    // seconds.
    EXPECT_TRUE(testsupport::waitFor([&] { return !popup.view()->didCopy(); }, 3000));
    EXPECT_EQ(copy->text(), QStringLiteral("Copy"));

    // The shell's automatic copy, announced by an update with the same state.
    popup.setAutoCopied(true);
    popup.updatePopup(completed(translated, source), m_screen, selection);
    EXPECT_TRUE(popup.view()->didCopy());
    EXPECT_EQ(popup.frame().height(), completedHeight);

    // "Show Original" without a drag: placed at the selection again for the taller size.
    auto *showOriginal = popup.view()->findChild<QCheckBox *>(QStringLiteral("showOriginal"));
    // The click goes to the left end, onto the check box's indicator. A check box reacts only over
    // its indicator and label, and the middle of a wide one may lie beyond both.
    QTest::mouseClick(showOriginal, Qt::LeftButton, {}, QPoint(4, showOriginal->height() / 2));
    ASSERT_TRUE(popup.isShowingOriginal());
    // Taken from the view, because the header's real height depends on the layout. With the fixed
    // 30 the texts would lack the difference and have to scroll.
    const double header = popup.view()->originalHeaderAllowance();
    EXPECT_GT(header, 30) << "the layout's divider, header and spacing take more than the fixed 30";
    // The same sum as in the geometry rules: the translation up to 300, then 84, the original up
    // to 200 and the header rounded up, with 600 as the limit for all of it.
    const QSizeF withOriginal(320, std::min(600.0, std::min(300.0, textHeight(translated, 320)) + 84
                                                       + std::min(200.0, textHeight(source, 320)) + std::ceil(header)));
    EXPECT_EQ(popup.frame(), QRectF(PopupGeometry::popupOriginForSelection(screen, selection, withOriginal), withOriginal))
        << show(popup.frame());
    EXPECT_TRUE(popup.view()->findChild<QWidget *>(QStringLiteral("originalBlock"))->isVisible());
    auto *sourceText = popup.view()->findChild<QTextEdit *>(QStringLiteral("sourceText"));
    EXPECT_EQ(sourceText->toPlainText(), source);
    testsupport::processEvents();
    // Each text gets the height it needs: no scroll bar, no cut line, in either area.
    EXPECT_EQ(sourceText->verticalScrollBar()->maximum(), 0) << "the original's lines all show";
    EXPECT_GE(sourceText->viewport()->height(), int(textHeight(source, 320)));
    EXPECT_EQ(translatedText->verticalScrollBar()->maximum(), 0) << "the translation keeps its lines";

    // The grip: pressed and dragged by (60, 40).
    const QRectF beforeResize = popup.frame();
    PopupResizeGrip *grip = popup.resizeGrip();
    // The middle of the 16 x 16 grip, mapped once before the drag. The grip moves along with the
    // corner, so the later positions are offsets from this fixed global point.
    const QPointF press = grip->mapToGlobal(QPointF(8, 8));
    sendMouse(grip, QEvent::MouseButtonPress, press, Qt::LeftButton);
    sendMouse(grip, QEvent::MouseMove, press + QPointF(60, 40), Qt::LeftButton);
    sendMouse(grip, QEvent::MouseButtonRelease, press + QPointF(60, 40), Qt::NoButton);
    // Pressed at its current size, the popup has the same size as start and as frame, so the
    // expected result is this frame grown by 60 and 40 within the limits of the screen.
    const QRectF resized = PopupGeometry::gripResizedFrame(beforeResize, beforeResize.size(), QPointF(60, 40), screen);
    EXPECT_EQ(popup.frame(), resized) << show(popup.frame());
    EXPECT_TRUE(popup.userDidResize());
    EXPECT_FALSE(popup.userDidDrag());
    // The resize must carry the grip along to the new corner, or the next press there would miss
    // it.
    EXPECT_EQ(grip->geometry(), gripAtCardCorner(popup));
    EXPECT_EQ(popup.cardFrame(), resized) << "a completed card fills its frame";

    // After a resize an update replaces only the content.
    const QString other = QStringLiteral("Another translation");
    popup.updatePopup(completed(other, source), m_screen, selection);
    // The new text is much shorter and would need less height, but a size chosen by the user
    // outranks the measured one.
    EXPECT_EQ(popup.frame(), resized);
    EXPECT_EQ(popup.view()->findChild<QTextEdit *>(QStringLiteral("translatedText"))->toPlainText(), other);

    // Hiding the original after a resize: the height changes by the difference, the width stays.
    QTest::mouseClick(showOriginal, Qt::LeftButton, {}, QPoint(4, showOriginal->height() / 2));
    EXPECT_FALSE(popup.isShowingOriginal());
    // Hidden minus shown, so the delta is negative. Both sizes are computed for the current state
    // with the flag passed in, so it does not matter that the box has been toggled already. The
    // height the user added by the grip remains.
    const double delta = popup.computePopupSize(popup.currentState(), false).height()
        - popup.computePopupSize(popup.currentState(), true).height();
    EXPECT_EQ(popup.frame(), PopupGeometry::frameForOriginalToggleAfterResize(resized, delta)) << show(popup.frame());

    QTest::mouseClick(popup.view()->findChild<QPushButton *>(QStringLiteral("close")), Qt::LeftButton);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(TranslationPopupTest, UserDragKeepsTheFrameOnUpdate)
{
    const QRectF selection(100, 100, 200, 50);
    TranslationPopupWindow popup;
    popup.showPopup(TranslationState::recognizing(), m_screen, selection);
    const QRectF placed = popup.frame();

    // Dragged by its background (the progress text ignores presses, so they reach the window).
    QWidget *background = popup.view()->findChild<QLabel *>(QStringLiteral("progressText"));
    ASSERT_NE(background, nullptr);
    // The press point in global coordinates, taken before the window moves. The move and the
    // release are both placed relative to it.
    const QPointF start = background->mapToGlobal(QPointF(20, 5));
    QTest::mousePress(background, Qt::LeftButton, {}, QPoint(20, 5));
    // The event names the left button as held, which tells a drag from a mere hover, and its
    // global position is (40, 30) away from the press.
    QMouseEvent move(QEvent::MouseMove, background->mapFromGlobal(start + QPointF(40, 30)),
                     background->mapFromGlobal(start + QPointF(40, 30)), start + QPointF(40, 30), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(background, &move);
    // The local point is mapped again because the window has followed the pointer: the same global
    // position is now back at about (20, 5) in the label.
    QTest::mouseRelease(background, Qt::LeftButton, {}, background->mapFromGlobal(start + QPointF(40, 30)).toPoint());
    ASSERT_TRUE(popup.userDidDrag());
    const QPointF dragged = placed.topLeft() + QPointF(40, 30);
    EXPECT_EQ(popup.frame().topLeft(), dragged);

    // An update keeps the dragged top-left corner and takes the new size.
    const QString text = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix");
    // After a drag the selection passed here no longer decides the place, only the size is
    // computed anew.
    popup.updatePopup(completed(text, QStringLiteral("eins")), m_screen, selection);
    const QSizeF size = popup.computePopupSize(popup.currentState(), false);
    EXPECT_EQ(popup.frame(), QRectF(dragged, size)) << show(popup.frame());

    // "Show Original" after a drag grows the popup downward from where it is.
    auto *showOriginal = popup.view()->findChild<QCheckBox *>(QStringLiteral("showOriginal"));
    QTest::mouseClick(showOriginal, Qt::LeftButton, {}, QPoint(4, showOriginal->height() / 2));
    // Without the drag the popup would be placed at the selection again for its new size. Here the
    // corner stays and only the size changes.
    EXPECT_EQ(popup.frame(), QRectF(dragged, popup.computePopupSize(popup.currentState(), true))) << show(popup.frame());
}

TEST_F(TranslationPopupTest, FontScaleOneAndAHalfGrowsTheStateHeights)
{
    AppSettings::shared().setPopupFontSize(19.5); // within the sizes the settings offer: scale 1.5
    TranslationPopupWindow popup;
    popup.showPopup(TranslationState::recognizing(), m_screen, QRectF(100, 50, 200, 50));
    EXPECT_EQ(popup.frame(), QRectF(m_screen.geometry.x() + 100, m_screen.geometry.y() + 108, 320, 150));
    popup.updatePopup(TranslationState::failed(QStringLiteral("Translation failed: x")), m_screen, QRectF(100, 50, 200, 50));
    EXPECT_EQ(popup.frame().height(), 270);
    const QString longText = QString(QStringLiteral("word ")).repeated(400);
    popup.updatePopup(completed(longText, longText), m_screen, QRectF(100, 50, 200, 50));
    // The translation's 300 times the scale plus the card's 84, shrunk to end 8 above the screen's bottom when it
    // would come closer.
    const QRectF screen = m_screen.geometry;
    const double height = std::min(300 * 1.5 + 84, std::max(screen.y() + screen.height() - 8 - (screen.y() + 108), 100.0));
    EXPECT_EQ(popup.frame(), QRectF(screen.x() + 100, screen.y() + 108, 480, height)) << show(popup.frame());
    AppSettings::shared().setPopupFontSize(13);
}

TEST_F(TranslationPopupTest, OneRefreshWithStateAndAutoCopyAndRepeatedUpdatesWhileAnimating)
{
    const QRectF selection(100, 100, 200, 50);
    const QString text = QStringLiteral("one\ntwo\nthree\nfour");
    {
        // The shell copied already when the first completed state arrives: the feedback shows, not "Copy".
        TranslationPopupWindow popup;
        popup.showPopup(TranslationState::translating(), m_screen, selection);
        popup.setAutoCopied(true);
        popup.updatePopup(completed(text, QStringLiteral("eins")), m_screen, selection);
        EXPECT_TRUE(popup.view()->didCopy());
        EXPECT_EQ(popup.view()->findChild<QPushButton *>(QStringLiteral("copy"))->text(), QStringLiteral("Copied"));
    }
    {
        // The same update twice during the size animation: one animation, to one target.
        AccessibilityPrefs::setReduceMotionOverride(false);
        // Motion is on from here, so frames are no longer final at once and the target size is
        // checked only after the animation has ended.
        TranslationPopupWindow popup;
        popup.showPopup(TranslationState::translating(), m_screen, selection);
        popup.updatePopup(completed(text, QStringLiteral("eins")), m_screen, selection);
        ASSERT_TRUE(popup.isUpdatingPosition());
        // Lets the animation get under way, so that the second update meets it in the middle and
        // not at its start.
        QTest::qWait(60);
        // A QPointer becomes null when its object is deleted. If the second update replaced the
        // animation, the check below would see a null or stopped one, not a dangling pointer.
        const QPointer<QVariantAnimation> running = popup.findChild<QVariantAnimation *>();
        ASSERT_TRUE(running);
        popup.updatePopup(completed(text, QStringLiteral("eins")), m_screen, selection);
        EXPECT_TRUE(running && running->state() == QAbstractAnimation::Running)
            << "the second update started the animation again";
        ASSERT_TRUE(testsupport::waitFor([&] { return !popup.isUpdatingPosition(); }));
        // The repeated update must not leave the popup at a size between the two states.
        EXPECT_EQ(popup.frame().size(), popup.computePopupSize(popup.currentState(), false));
    }
}

TEST(ProgramMoves, LateNoticesOfProgramMovesAreKnownForOneSecond)
{
    // The time is passed in as milliseconds, so the one-second limit can be tested to the
    // millisecond without waiting.
    ProgramMoves moves;
    moves.noteAt(QPoint(10, 20), 0);
    moves.noteAt(QPoint(15, 25), 400);
    // A position counts up to and including 1000 ms after it was noted: (10, 20) from 0 is known
    // at 1000 and not at 1001, and (15, 25) from 400 is gone at 1401. The later note does not
    // displace the earlier one, and a position one pixel off is not known.
    const struct {
        QPoint position;
        qint64 at;
        bool known;
    } cases[] = {
        {{10, 20}, 0, true},   {{10, 20}, 1000, true}, {{15, 25}, 1000, true},
        {{11, 20}, 10, false}, {{10, 20}, 1001, false}, {{15, 25}, 1401, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moves.contains(c.position, c.at), c.known) << c.position.x() << "," << c.position.y() << " at " << c.at;
}

// "Show Original" on short texts: every text that fits the popup's maximum heights shows whole, without a scroll
// range, whatever the popup font size and the script, with the original shown at once or faded in while the
// popup grows. A scroll bar that appeared while the areas were small must not stay and cut a line.
namespace {

struct ShortTexts {
    const char *name;
    QString translated;
    QString source;
};

const ShortTexts kShortTexts[] = {
    {"one line each, English from Spanish", QStringLiteral("Good morning"), QStringLiteral("Buenos días")},
    {"two Spanish lines under one English line", QStringLiteral("The meeting starts at ten."),
     QStringLiteral("La reunión empieza a las diez.\n¿Vienes con nosotros?")},
    {"two English lines, two Spanish lines", QStringLiteral("Where is the station?\nTurn left at the bridge."),
     QStringLiteral("¿Dónde está la estación?\nGire a la izquierda en el puente.")},
    {"three lines each", QStringLiteral("First line\nSecond line\nThird line"),
     QStringLiteral("Primera línea\nSegunda línea\nTercera línea")},
    {"Spanish from English, accents and descenders", QStringLiteral("Señor, ¿qué pasó ayer?\nÑandú y pingüino"),
     QStringLiteral("Sir, what happened yesterday?\nRhea and penguin")},
    {"a line that wraps", QStringLiteral("Una traducción algo más larga que ocupa más de una línea del recuadro."),
     QStringLiteral("A somewhat longer translation that takes more than one line of the card.")},
};

void expectWholeWithOriginal(const ShortTexts &t, double size, const ScreenRef &screen, bool animated)
{
    SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(size) + (animated ? ", animated" : ""));
    AccessibilityPrefs::setReduceMotionOverride(!animated);
    TranslationResult result;
    result.translatedText = t.translated;
    result.sourceText = t.source;
    result.sourceLanguage = Language::fromIdentifier(QStringLiteral("es"));
    TranslationPopupWindow popup;
    popup.showPopup(TranslationState::completed(result), screen, QRectF(100, 100, 200, 50));
    auto *showOriginal = popup.view()->findChild<QCheckBox *>(QStringLiteral("showOriginal"));
    QTest::mouseClick(showOriginal, Qt::LeftButton, {}, QPoint(4, showOriginal->height() / 2));
    ASSERT_TRUE(popup.isShowingOriginal());
    ASSERT_TRUE(testsupport::waitFor([&] { return !popup.isUpdatingPosition(); }));
    testsupport::processEvents();
    const double scale = size / 13;
    const QFont font = FontManager::shared()->popupNSFont(size);
    const double textWidth = popup.frame().width() - 32;
    const double translatedNeed = PopupText::measuredHeight(t.translated, font, textWidth);
    const double sourceNeed = PopupText::measuredHeight(t.source, font, textWidth);
    ASSERT_LE(translatedNeed, 300 * scale) << "the case fits the maximum";
    ASSERT_LE(sourceNeed, 200 * scale) << "the case fits the maximum";
    ASSERT_LT(popup.frame().height(), 600) << "the case fits the maximum";
    auto *translatedText = popup.view()->findChild<QTextEdit *>(QStringLiteral("translatedText"));
    auto *sourceText = popup.view()->findChild<QTextEdit *>(QStringLiteral("sourceText"));
    ASSERT_TRUE(translatedText && sourceText);
    EXPECT_EQ(translatedText->verticalScrollBar()->maximum(), 0)
        << "the translation scrolls: " << translatedText->viewport()->height() << " for " << translatedNeed;
    EXPECT_EQ(sourceText->verticalScrollBar()->maximum(), 0)
        << "the original scrolls: " << sourceText->viewport()->height() << " for " << sourceNeed;
    EXPECT_GE(translatedText->viewport()->height(), translatedNeed);
    EXPECT_GE(sourceText->viewport()->height(), sourceNeed);
    EXPECT_EQ(translatedText->viewport()->width(), textWidth) << "the text keeps the card's whole width";
    EXPECT_EQ(sourceText->viewport()->width(), textWidth);
}

} // namespace

TEST_F(TranslationPopupTest, ShortTextsShowWholeWithTheOriginal)
{
    // Every size the settings offer, from the smallest to the largest.
    for (const double size : {double(AppSettings::kMinimumPopupFontSize), 13.0, 16.0, double(AppSettings::kMaximumPopupFontSize)}) {
        AppSettings::shared().setPopupFontSize(size);
        for (const ShortTexts &t : kShortTexts)
            expectWholeWithOriginal(t, size, m_screen, false);
    }
    for (const double size : {13.0, 20.0}) {
        AppSettings::shared().setPopupFontSize(size);
        for (const ShortTexts &t : kShortTexts)
            expectWholeWithOriginal(t, size, m_screen, true);
    }
    AppSettings::shared().setPopupFontSize(13);
}

TEST_F(TranslationPopupTest, ALargeSystemFontMakesRoomForTallerButtons)
{
    // The buttons follow the system font; the texts, the popup font. Taller buttons take no line from a text.
    const QFont systemFont = QApplication::font();
    QFont large = systemFont;
    large.setPixelSize(30);
    QApplication::setFont(large);
    AppSettings::shared().setPopupFontSize(13);
    TranslationPopupWindow probe;
    probe.showPopup(TranslationState::completed(TranslationResult{}), m_screen, QRectF(100, 100, 200, 50));
    EXPECT_GT(probe.view()->contentOverhead(), 84) << "the case needs a button row taller than the usual";
    for (const ShortTexts &t : kShortTexts)
        expectWholeWithOriginal(t, 13, m_screen, false);
    QApplication::setFont(systemFont);
}
