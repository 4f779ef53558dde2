// The terminal widget: events and their by-reference arguments, GetText and selection positions,
// colours on screen, scroll-back, printing through the printer seam.

#include "VT.h"

#include "Printing.h"
#include "TestSupport.h"
#include "UiServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using testsupport::L1;

namespace {

class VTWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vt.setTermType(4);
        vt.resize(vt.sizeHint());
        vt.show();
        vt.activateWindow();
        vt.setFocus();
        QObject::connect(&vt, &VT::OnKeyPress, [this](const QString &d) { sent << d; });
    }
    QString row(int r) const { return vt.GetText().split(QStringLiteral("\r\n")).value(r); }

    VT vt;
    QStringList sent;
};

TEST_F(VTWidget, GetTextIsEveryRowFullWidthJoinedByCrLf)
{
    vt.Display(L1("ab  \r\n\xfe\xfd"));
    const QString text = vt.GetText();
    const QStringList rows = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(rows.size(), 24);
    EXPECT_EQ(rows[0], QStringLiteral("ab").leftJustified(80));
    EXPECT_EQ(rows[1], L1("\xfe\xfd").leftJustified(80));
    EXPECT_EQ(text.size(), 24 * 82 - 2);
    EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
}

TEST_F(VTWidget, DisplayShowsACharacterAbove8BitsAsAQuestionMark)
{
    vt.Display(QStringLiteral("price 5") + QChar(0x20AC) + L1(" \xe9t\xe9 ") + QChar(0x2500) + QStringLiteral("end"));
    vt.flushInput();
    EXPECT_EQ(vt.GetText().left(80), (QStringLiteral("price 5? ") + L1("\xe9t\xe9 ?end")).leftJustified(80));
}

TEST_F(VTWidget, KeyDownHandlerCanIgnoreOrChangeTheKey)
{
    QObject::connect(&vt, &VT::OnKeyDown, [](int &code, int &shift, bool extended) {
        if (code == 112) // F1: served by the handler
            code = 0;
        if (code == 111) { // keypad "/": as the main keyboard's "/" without modifiers
            EXPECT_TRUE(extended);
            code = 191;
            shift = 0;
        }
    });
    QTest::keyClick(&vt, Qt::Key_F1);
    QTest::keyClick(&vt, Qt::Key_Slash, Qt::KeypadModifier | Qt::ShiftModifier);
    QTest::keyClick(&vt, Qt::Key_F5);
    QTest::keyClick(&vt, Qt::Key_Home);
    EXPECT_EQ(sent, (QStringList{"/", "\x1b[15~", "\x1b[1~"}));
}

TEST_F(VTWidget, KeysReportVirtualKeyCodesAndModifierBits)
{
    struct Seen { int code; int shift; bool extended; };
    std::vector<Seen> seen;
    QObject::connect(&vt, &VT::OnKeyDown, [&](int &code, int &shift, bool extended) {
        if (code < 16 || code > 18) // the modifier keys themselves are reported too
            seen.push_back({code, shift, extended});
    });
    QTest::keyClick(&vt, Qt::Key_F5, Qt::ControlModifier);
    QTest::keyClick(&vt, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&vt, Qt::Key_7, Qt::KeypadModifier);
    QTest::keyClick(&vt, Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].code, 116);
    EXPECT_EQ(seen[0].shift, 2);
    EXPECT_EQ(seen[1].code, 13);
    EXPECT_TRUE(seen[1].extended);
    EXPECT_EQ(seen[2].code, 103);
    EXPECT_EQ(seen[3].code, 65);
    EXPECT_EQ(seen[3].shift, 5);
}

TEST_F(VTWidget, KeypadDecimalKeyIsTheKeypadPeriodOnEveryLayout)
{
    // On a layout with a decimal comma the keypad's decimal key comes as the keypad comma
    // (KP_Separator) or as the keypad period typing ",". Either way it is the VT220 keypad's
    // period key.
    const struct {
        const char *name;
        Qt::Key key;
        const char *text;
        int keypadMode;
        const char *sent;
    } rows[] = {
        {"period layout, numeric", Qt::Key_Period, ".", 0, "."},
        {"period layout, application", Qt::Key_Period, ".", 1, "On"},
        {"separator, numeric", Qt::Key_Comma, ",", 0, "."},
        {"separator, application", Qt::Key_Comma, ",", 1, "On"},
        {"decimal typing a comma, numeric", Qt::Key_Period, ",", 0, "."},
        {"decimal typing a comma, application", Qt::Key_Period, ",", 1, "On"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        vt.setKeypad(r.keypadMode);
        sent.clear();
        QKeyEvent press(QEvent::KeyPress, r.key, Qt::KeypadModifier, QString::fromLatin1(r.text));
        QApplication::sendEvent(&vt, &press);
        EXPECT_EQ(sent, QStringList{QString::fromLatin1(r.sent)});
    }
    // The main keyboard's comma stays a comma.
    vt.setKeypad(1);
    sent.clear();
    QTest::keyClick(&vt, Qt::Key_Comma);
    EXPECT_EQ(sent, QStringList{QStringLiteral(",")});
}

TEST_F(VTWidget, HundredThirtyTwoColumnsAreScaledIntoTheWidthOfEighty)
{
    vt.resize(vt.sizeHint());
    const int cell80 = vt.cellSize().width();
    const int rowHeight = vt.cellSize().height();
    const int room = vt.width() - (vt.sizeHint().width() - 80 * cell80); // less the scroll bar
    const struct {
        const char *name;
        std::function<void()> wide, narrow;
    } rows[] = {
        {"the Cols setting", [this] { vt.setCols(1); }, [this] { vt.setCols(0); }},
        {"the host's DECCOLM", [this] { vt.Display(QStringLiteral("\x1b[?3h")); },
         [this] { vt.Display(QStringLiteral("\x1b[?3l")); }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        r.wide();
        vt.Display(QStringLiteral("\x1b[H") + QString(131, QLatin1Char('.')) + QLatin1Char('#'));
        vt.flushInput();
        const int cw = vt.cellSize().width();
        EXPECT_LE(132 * cw, room);
        EXPECT_EQ(vt.cellSize().height(), rowHeight); // the rows keep their height
        // The last column is painted inside the grid: its '#' lights pixels of cell 132.
        const QImage shot = vt.grab().toImage();
        int lit = 0;
        for (int x = 131 * cw; x < 132 * cw; ++x)
            for (int y = 0; y < rowHeight; ++y)
                lit += qRed(shot.pixel(x, y)) > 96 ? 1 : 0;
        EXPECT_GT(lit, 0) << "nothing painted in the last column";
        r.narrow();
        vt.flushInput();
        EXPECT_EQ(vt.cellSize().width(), cell80);
    }
}

TEST_F(VTWidget, TabStaysInsideTheTerminal)
{
    QLineEdit *other = new QLineEdit(&vt);
    other->setGeometry(0, 0, 1, 1);
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&vt));
    vt.setFocus();
    ASSERT_TRUE(vt.hasFocus());
    QTest::keyClick(&vt, Qt::Key_Tab);
    QTest::keyClick(&vt, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(sent, (QStringList{"\t", "\t"}));
    EXPECT_TRUE(vt.hasFocus());
    EXPECT_FALSE(other->hasFocus());
}

TEST_F(VTWidget, AnswersArriveAfterProcessingAndMayBeEchoed)
{
    // Local echo: the handler displays what is sent while the terminal is still busy with the
    // host data that produced it.
    QObject::connect(&vt, &VT::OnKeyPress, [this](const QString &d) { vt.Display(d.mid(1)); });
    vt.Display(L1("\x1b[5;10H\x1b[6nX"));
    vt.flushInput();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], QStringLiteral("\x1b[5;10R"));
    // The answer is displayed after the X that followed the query in the same input.
    EXPECT_EQ(row(4).trimmed(), QStringLiteral("X[5;10R"));
}

TEST_F(VTWidget, SelectionPositionsCountInGetText)
{
    vt.Display(L1("abc   \r\nde"));
    const QSize cell = vt.cellSize();
    auto at = [&](int col, int r) { return QPoint(col * cell.width() + 1, r * cell.height() + cell.height() / 2); };
    int clicks = 0;
    QObject::connect(&vt, &VT::OnClick, [&] { ++clicks; });

    EXPECT_EQ(vt.SelStart(), 1); // nothing clicked yet: still a valid start
    EXPECT_EQ(vt.SelLength(), 0);

    // Drag from "b" on row 0 to "e" on row 1.
    QTest::mousePress(&vt, Qt::LeftButton, {}, at(1, 0));
    QMouseEvent move(QEvent::MouseMove, at(1, 1), vt.mapToGlobal(at(1, 1)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&vt, &move);
    QTest::mouseRelease(&vt, Qt::LeftButton, {}, at(1, 1));
    EXPECT_EQ(clicks, 1);
    const QString text = vt.GetText();
    EXPECT_EQ(vt.SelStart(), 2);
    EXPECT_EQ(vt.SelLength(), 79 + 2 + 2);
    EXPECT_EQ(text.mid(vt.SelStart() - 1, vt.SelLength()),
              QStringLiteral("bc").leftJustified(79) + QStringLiteral("\r\nde"));

    // A click without a drag leaves no selection and reports where it was.
    QTest::mouseClick(&vt, Qt::LeftButton, {}, at(5, 2));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(vt.SelLength(), 0);
    EXPECT_EQ(vt.SelStart(), 2 * 82 + 5 + 1);
}

// Text the host erases takes its selection with it: the highlight must not stay over what is
// written there next. Output elsewhere leaves the selection alone.
TEST_F(VTWidget, ErasingTheSelectedTextEndsTheSelection)
{
    const QSize cell = vt.cellSize();
    auto at = [&](int col, int r) {
        return QPoint(col * cell.width() + 1, r * cell.height() + cell.height() / 2);
    };
    auto select = [&] {
        QTest::mousePress(&vt, Qt::LeftButton, {}, at(1, 1));
        QMouseEvent move(QEvent::MouseMove, at(4, 1), vt.mapToGlobal(at(4, 1)), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(&vt, &move);
        QTest::mouseRelease(&vt, Qt::LeftButton, {}, at(4, 1));
        ASSERT_EQ(vt.SelLength(), 4);
    };
    struct Row
    {
        const char *name;
        const char *host;
        bool kept;
    };
    const Row rows[] = {
        {"screen cleared (ED 2)", "\x1b[2J", false},
        {"clear as a vt220 shell does it (home, ED 0)", "\x1b[H\x1b[J", false},
        {"the selected line erased", "\x1b[2;1H\x1b[2K", false},
        {"reset",
         "\x1b"
         "c",
         false},
        {"another line erased", "\x1b[5;1H\x1b[2K", true},
        {"text written below", "\x1b[6;1Hmore", true},
    };
    for (const Row &r : rows) {
        vt.Display(L1("\x1b[2J\x1b[H\r\nselected text\r\n"));
        vt.flushInput();
        select();
        vt.Display(L1(r.host));
        vt.flushInput();
        EXPECT_EQ(vt.SelLength(), r.kept ? 4 : 0) << r.name;
    }
}

TEST_F(VTWidget, PropertiesReadBackAndClamp)
{
    vt.setTermType(QStringLiteral("3"));
    EXPECT_EQ(vt.TermType(), 3);
    vt.setTermType(QStringLiteral("x"));
    EXPECT_EQ(vt.TermType(), 3);
    vt.setRows(30);
    EXPECT_EQ(vt.Rows(), 30);
    vt.setRows(1000);
    EXPECT_EQ(vt.Rows(), 100);
    vt.setCols(1);
    EXPECT_EQ(vt.Cols(), 1);
    EXPECT_EQ(vt.GetText().split(QStringLiteral("\r\n")).first().size(), 132);
    vt.setBufferRows(-5);
    EXPECT_EQ(vt.BufferRows(), 0);
    vt.setKeypad(1);
    vt.setCursorKeys(1);
    QTest::keyClick(&vt, Qt::Key_Up);
    QTest::keyClick(&vt, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(sent, (QStringList{"\x1bOA", "\x1bOu"}));
    // The host's DECCOLM shows in Cols.
    vt.Display(QStringLiteral("\x1b[?3l"));
    EXPECT_EQ(vt.Cols(), 0);
}

TEST_F(VTWidget, MissingFontFallsBackToTheFixedFont)
{
    vt.setFontName(QStringLiteral("No Such Font Anywhere"));
    vt.setFontSize(14);
    vt.setFontBold(true);
    const VTFont f = vt.Font();
    EXPECT_EQ(f.Name, QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    EXPECT_EQ(f.Size, 14);
    EXPECT_TRUE(f.Bold);
}

TEST_F(VTWidget, AFamilyFromMoreThanOneFoundryIsFoundByItsNameWithOrWithoutTheFoundry)
{
    // The font database names such a family with its foundry in brackets; a session file holds
    // the family's name alone, the font dialog may give either.
    QString family = QStringLiteral("Nimbus Mono PS");
    QString withFoundry;
    for (const QString &f : QFontDatabase::families()) {
        if (f.startsWith(family + QLatin1String(" ["))) {
            withFoundry = f;
            break;
        }
    }
    if (withFoundry.isEmpty())
        GTEST_SKIP() << "the system has no font family from more than one foundry here";
    for (const QString &name : {family, withFoundry}) {
        SCOPED_TRACE(name.toStdString());
        vt.setFontName(name);
        vt.setFontSize(11);
        EXPECT_EQ(vt.Font().Name, name);
        EXPECT_TRUE(QFontInfo(vt.font()).family().startsWith(family))
            << QFontInfo(vt.font()).family().toStdString();
    }
}

TEST_F(VTWidget, ColoursOnScreen)
{
    vt.setBackColor(0x800000);  // blue  (red + 256 green + 65536 blue)
    vt.setForeColor(0x00FF00);  // green
    vt.setBoldColor(0x0000FF);  // red
    vt.setCursor(false);
    vt.Display(QStringLiteral("\x1b[1mMMMMMMMMMM\x1b[0m\r\n") +
               QStringLiteral("\x1b(0") + QString(10, QLatin1Char('a')) + QStringLiteral("\x1b[7m  "));
    vt.flushInput();
    const QImage img = vt.grab().toImage();
    const QSize cell = vt.cellSize();
    auto colourIn = [&](int col, int r) {
        // The most frequent colour in the cell.
        std::map<QRgb, int> count;
        for (int y = r * cell.height(); y < (r + 1) * cell.height(); ++y)
            for (int x = col * cell.width(); x < (col + 1) * cell.width(); ++x)
                ++count[img.pixel(x, y) & 0xFFFFFF];
        return std::max_element(count.begin(), count.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    };
    EXPECT_EQ(colourIn(40, 5), 0x000080u); // background
    EXPECT_EQ(colourIn(11, 1), 0x00FF00u); // reverse blank: the normal text colour
    // Bold text is drawn in the bold colour: the checkerboard of row 1 is normal text instead.
    bool sawBold = false;
    for (int y = 0; y < cell.height() && !sawBold; ++y)
        for (int x = 0; x < cell.width() * 10 && !sawBold; ++x)
            sawBold = (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
    EXPECT_TRUE(sawBold);
}

TEST_F(VTWidget, CursorShowsOnReverseFieldsAndHidesWhenOff)
{
    vt.setBackColor(0x000000);
    vt.setForeColor(0xC0C0C0);
    const QSize cell = vt.cellSize();
    auto cellImage = [&](int col, int r) {
        return vt.grab(QRect(col * cell.width(), r * cell.height(), cell.width(), cell.height())).toImage();
    };
    // An empty reverse-video entry field with the cursor in it, and the cursor on a plain blank.
    for (const char *where : {"\x1b[1;5H", "\x1b[3;5H"}) {
        SCOPED_TRACE(where);
        vt.setCursor(true);
        vt.Display(QStringLiteral("\x1b[?25h\x1b[H\x1b[7m          \x1b[m") + QLatin1String(where));
        vt.flushInput();
        const int r = where[2] - '1';
        const QImage shown = cellImage(4, r);
        vt.setCursor(false);
        const QImage off = cellImage(4, r);
        EXPECT_NE(shown, off);
        vt.setCursor(true);
        vt.Display(QStringLiteral("\x1b[?25l"));
        EXPECT_EQ(cellImage(4, r), off);
    }
}

TEST_F(VTWidget, ScrollBackShowsOldLinesAndGetTextFollowsTheView)
{
    vt.setBufferRows(50);
    QString lines;
    for (int i = 0; i < 100; ++i)
        lines += QStringLiteral("line %1\r\n").arg(i);
    vt.Display(lines);
    vt.flushInput();
    EXPECT_EQ(row(0).trimmed(), QStringLiteral("line 77"));
    QWheelEvent up(QPointF(10, 10), vt.mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&vt, &up);
    EXPECT_EQ(vt.scrollOffset(), 3);
    EXPECT_EQ(row(0).trimmed(), QStringLiteral("line 74"));
    // More output keeps the view where the user put it; a key brings it back down.
    vt.Display(QStringLiteral("line 100\r\n"));
    EXPECT_EQ(row(0).trimmed(), QStringLiteral("line 74"));
    vt.setScrollOffset(1000);
    EXPECT_EQ(vt.scrollOffset(), 50);
    EXPECT_EQ(row(0).trimmed(), QStringLiteral("line 28"));
    QTest::keyClick(&vt, Qt::Key_A);
    EXPECT_EQ(vt.scrollOffset(), 0);
}

TEST_F(VTWidget, LargeDisplayIsTakenInSlices)
{
    QString big;
    for (int i = 0; i < 60000; ++i)
        big += QStringLiteral("report line %1 \x1b[1mtotal\x1b[m\r\n").arg(i);
    vt.Display(big);
    EXPECT_TRUE(vt.hasPendingInput()); // returned before it was all processed
    // Later input queues behind it.
    vt.Display(QStringLiteral("END"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !vt.hasPendingInput(); }, 60000));
    EXPECT_EQ(row(22).trimmed(), QStringLiteral("report line 59999 total"));
    EXPECT_EQ(row(23).trimmed(), QStringLiteral("END"));
}

class VTPrinting : public VTWidget
{
protected:
    void SetUp() override
    {
        VTWidget::SetUp();
        ASSERT_TRUE(dir.isValid());
        services::setPrinters(&pdf);
    }
    void TearDown() override { services::setPrinters(nullptr); }
    QTemporaryDir dir;
    services::PdfPrinters pdf{dir.path()};
};

TEST_F(VTPrinting, PrintScreenPrintsThroughTheSeamAndReportsFailure)
{
    vt.Display(QStringLiteral("screen to print"));
    QString error;
    ASSERT_TRUE(vt.PrintScreen(&error)) << error.toStdString();
    ASSERT_EQ(pdf.files.size(), 1);
    EXPECT_GT(QFileInfo(pdf.files[0]).size(), 0);
    pdf.failNext = true;
    EXPECT_FALSE(vt.PrintScreen(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(VTPrinting, PassThroughJobPrintsFromTheEventLoop)
{
    vt.setPrintPassthrough(true);
    vt.Display(QStringLiteral("A\x1b[5ifor the printer\r\n\x1b[4iB"));
    EXPECT_EQ(row(0).trimmed(), QStringLiteral("AB"));
    EXPECT_TRUE(pdf.files.isEmpty()); // never printed from inside the host data path
    ASSERT_TRUE(testsupport::waitUntil([&] { return pdf.files.size() == 1; }));
    EXPECT_GT(QFileInfo(pdf.files[0]).size(), 0);
}

} // namespace
