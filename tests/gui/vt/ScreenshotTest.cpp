// A sample screen with attributes, line drawing and Latin-1 text, grabbed to a PNG so a person can
// look at it (run under Xvfb with QT_QPA_PLATFORM=xcb; the file name is printed).

#include "VT.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString sampleScreen()
{
    QByteArray s = "\x1b[H\x1b[2J";
    s += "\x1b[1;2H\x1b[1mCUSTOMER MAINTENANCE\x1b[m\x1b[1;62H12 JUN 2024";
    s += "\x1b[3;2H\x1b(0l" + QByteArray(60, 'q') + "k\x1b(B";
    const char *labels[] = {"Name", "Street", "City", "Marks"};
    // The literal is split after the \xdf escape so that the following 'e', which is a hex digit,
    // is not read as part of that escape.
    const char *values[] = {"M\xfcller & S\xf6hne GmbH", "Stra\xdf" "e des 17. Juni 4", "S\xe3o Paulo / Z\xfcrich",
                            "\xfa \xfb \xfc \xfd \xfe (FS SVM VM AM)"};
    // Each row i is screen row 4+i: a line-drawing side bar at column 2, the label, a 40-column
    // reverse-video value at column 14, and a closing bar at column 63.
    for (int i = 0; i < 4; ++i) {
        s += "\x1b[" + QByteArray::number(4 + i) + ";2H\x1b(0x\x1b(B " + labels[i];
        // leftJustified(40) pads every value to 40 characters, so each reverse field ends at the
        // same column.
        s += "\x1b[" + QByteArray::number(4 + i) + ";14H\x1b[7m" + QByteArray(values[i]).leftJustified(40) + "\x1b[m";
        s += "\x1b[" + QByteArray::number(4 + i) + ";63H\x1b(0x\x1b(B";
    }
    s += "\x1b[8;2H\x1b(0m" + QByteArray(60, 'q') + "j\x1b(B";
    s += "\x1b[10;2H\x1b[4munderlined\x1b[m  \x1b[1mbold\x1b[m  \x1b[7mreverse\x1b[m  \x1b[1;4;7mall three\x1b[m"
         "  \x1b[31mred\x1b[m \x1b[32mgreen\x1b[m \x1b[44mblue bg\x1b[m";
    s += "\x1b[12;2H\x1b(0lqwqk  tqnqu  mqvqj  ` a f g ~\x1b(B  <- DEC line drawing";
    s += "\x1b[14;2HLatin-1: \xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9 \xc0\xc9\xd1\xd6\xdc \xa3\xa9\xb0\xb1\xbd\xbf\xdf";
    // The cursor is finally left at row 5, column 20, inside the second value field, so the shot
    // shows it over reverse video.
    s += "\x1b[24;1H\x1b[7m F1 Help  F2 Save  F3 Exit \x1b[m\x1b[5;20H";
    return QString::fromLatin1(s);
}

TEST(VTScreenshot, SampleScreen)
{
    VT vt;
    vt.setTermType(5);
    vt.setBackColor(0x000000);
    vt.setForeColor(0xC0C0C0);
    vt.setBoldColor(0xFFFFFF);
    vt.resize(vt.sizeHint());
    vt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vt));
    vt.setFocus();
    vt.Display(sampleScreen());
    // Display can return before all input is processed; flushInput finishes it, and qWait lets
    // pending paints happen before grab.
    vt.flushInput();
    QTest::qWait(100);
    const QPixmap shot = vt.grab();
    EXPECT_FALSE(shot.isNull());
    // VT_SCREENSHOT_DIR chooses the output directory; without it the file goes to the system temp
    // directory.
    const QString dir = qEnvironmentVariable("VT_SCREENSHOT_DIR", QDir::tempPath());
    const QString file = dir + QStringLiteral("/vt-sample.png");
    ASSERT_TRUE(shot.save(file));
    std::printf("screenshot: %s\n", qPrintable(file));
}

} // namespace
