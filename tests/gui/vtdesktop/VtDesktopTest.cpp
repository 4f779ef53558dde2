// The terminal window on a real desktop: what the host switches (reverse screen, double-width and
// double-height lines, local echo) as the user sees it and types into it.
#include "RealDesktop.h"
#include "VT.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Background colour given to the window; at() masks off alpha, so pixels compare directly with
// this value.
constexpr QRgb kBack = 0x000000;
constexpr QRgb kFore = 0xC0C0C0;

// A terminal set to known colours and sized to its own hint, so cell positions can be turned into
// pixel positions in a grabbed image.
struct Window {
    VT vt;
    Window()
    {
        vt.setTermType(4);
        vt.setBackColor(int(kBack));
        vt.setForeColor(int(kFore));
        vt.setBoldColor(0xFFFFFF);
        vt.resize(vt.sizeHint());
    }
    // Bytes go in as Latin-1, one character per byte, so escape sequences pass through unchanged.
    // The input is flushed and the window settles for 150 ms before any pixel is read.
    void show(const QByteArray &bytes)
    {
        vt.Display(QString::fromLatin1(bytes));
        vt.flushInput();
        desktop::Settle(150);
    }
    // The colour at the middle of a spot given in cells (fractions allowed).
    QRgb at(double col, double row)
    {
        // Each call grabs the whole widget again, so it sees whatever was painted last.
        const QImage img = vt.grab().toImage();
        const QSize cell = vt.cellSize();
        const qreal dpr = img.devicePixelRatio();
        // Cell positions are scaled by the image's device pixel ratio. With an 8-pixel cell at
        // ratio 2, column 3.5 becomes x = 56.
        return img.pixel(int(col * cell.width() * dpr), int(row * cell.height() * dpr)) & 0xFFFFFF;
    }
};

TEST(VtDesktop, ReverseScreenAndDoubleSizeLinesAsDrawn)
{
    REQUIRE_REAL_DESKTOP();
    Window w;
    ASSERT_TRUE(desktop::ShowActive(&w.vt));
    // Reverse-video cells: their width on the screen shows the line size.
    w.show("\x1b[H\x1b[2J\x1b#6\x1b[7m  \x1b[m"
           "\x1b[3;1H\x1b#3\x1b[7m \x1b[mTop\x1b[4;1H\x1b#4\x1b[7m \x1b[m"
           "\x1b[6;1H\x1b[7m  \x1b[m\x1b[20;1H");
    // The two reverse spaces on the double-width row cover columns 0 to 3, so 3.5 is foreground
    // and 4.5 is background.
    EXPECT_EQ(w.at(3.5, 0.5), kFore) << "second cell of a double-width line covers columns 3 and 4";
    EXPECT_EQ(w.at(4.5, 0.5), kBack);
    // One reverse space on the double-height pair (top half, then bottom half) covers columns 0
    // and 1 on both rows 2 and 3.
    EXPECT_EQ(w.at(1.5, 2.5), kFore) << "double-height top half";
    EXPECT_EQ(w.at(1.5, 3.5), kFore) << "double-height bottom half";
    // Row 6 holds two plain-width reverse spaces covering columns 0 and 1, so column 2.5 stays
    // background.
    EXPECT_EQ(w.at(2.5, 5.5), kBack) << "a single-width line stays single";
    EXPECT_EQ(w.at(40.5, 10.5), kBack);
    desktop::Screenshot(QStringLiteral("vt-double-lines"));

    // Turning on reverse screen swaps the background; turning it off again restores the normal
    // one.
    w.show("\x1b[?5h");
    EXPECT_EQ(w.at(40.5, 10.5), kFore) << "reverse screen: light background";
    EXPECT_EQ(w.at(0.5, 5.5), kBack) << "a reverse cell on a reverse screen is dark";
    desktop::Screenshot(QStringLiteral("vt-reverse-screen"));
    w.show("\x1b[?5l");
    EXPECT_EQ(w.at(40.5, 10.5), kBack);
}

TEST(VtDesktop, SendReceiveModeResetEchoesWhatTheUserTypes)
{
    REQUIRE_REAL_DESKTOP();
    Window w;
    QString sent;
    QObject::connect(&w.vt, &VT::OnKeyPress, [&](const QString &d) { sent += d; });
    ASSERT_TRUE(desktop::ShowActive(&w.vt));
    desktop::Click(&w.vt);
    w.show("\x1b[H\x1b[2J\x1b[12l\x1b[5;1H");
    desktop::Type(QStringLiteral("hi"));
    desktop::Settle(150);
    EXPECT_EQ(sent, QStringLiteral("hi"));
    EXPECT_TRUE(w.vt.model().screen().rowText(4).startsWith(QStringLiteral("hi")));

    w.show("\x1b[12h\x1b[6;1H");
    desktop::Type(QStringLiteral("no"));
    desktop::Settle(150);
    EXPECT_EQ(sent, QStringLiteral("hino"));
    EXPECT_TRUE(w.vt.model().screen().rowText(5).trimmed().isEmpty()) << "send/receive set: nothing shown locally";
}

} // namespace
