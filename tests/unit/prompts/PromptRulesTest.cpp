// The prompt windows' rules without windows: the pick-list message, its geometry and answers, the
// help text's conversions and close rules, the image window's sizes.

#include "HelpText.h"
#include "ImageGeometry.h"
#include "MenuGlobals.h"
#include "PickList.h"

#include <gtest/gtest.h>

namespace {

class PromptRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
    }
    void TearDown() override { ResetGlobals(); }

    static QString msg(std::initializer_list<QString> fields) { return QStringList(fields).join(gFS); }
};

TEST_F(PromptRules, ListMessageGivesCaptionTrimmedGeometryAndLinesCutAtTheirFirstReturn)
{
    const PickListMessage m = ParsePickList(msg({"~LISTBOX~", "Terms", "  100,200,0,0 ", "NET30  Net 30 days",
                                                 "COD" + gCR + "hidden" + gCR, "", "  1234  Smith"}));
    EXPECT_EQ(m.caption, "Terms");
    EXPECT_EQ(m.geometry, "100,200,0,0");
    EXPECT_EQ(m.lines, QStringList({"NET30  Net 30 days", "COD", "", "  1234  Smith"}));

    // Only three fields: an empty list; no geometry field at all reads as empty.
    EXPECT_TRUE(ParsePickList(msg({"~LISTBOXF~", "Empty", "0,0,0,0"})).lines.isEmpty());
    EXPECT_TRUE(ParsePickList(QStringLiteral("~LISTBOX~")).geometry.isEmpty());
    // A separator at the end opens one more, empty, line.
    EXPECT_EQ(ParsePickList(msg({"~LISTBOX~", "T", "0,0,0,0", "a"}) + gFS).lines, QStringList({"a", ""}));
}

TEST_F(PromptRules, ListGeometryRelativeToTheMainWindow)
{
    const TwipBox main{500, 1000, 9000, 7000};
    const TwipBox design{3000, 4000, 5400, 4200};
    const struct {
        const char *geometry;
        std::optional<TwipBox> expected; // nullopt: centred over the main window
    } rows[] = {
        {"100,200,0,0", TwipBox{1210, 1200, 8800, 6290}},
        {"0,0,0,0", std::nullopt},
        {"0000,0000,0000,0000", std::nullopt},
        // Not one of the two exact texts: every part counts as 0.
        {"00,00,00,00", TwipBox{1110, 1000, 9000, 6390}},
        {"", TwipBox{1110, 1000, 9000, 6390}},
        {"100,200", TwipBox{1210, 1200, 8800, 6290}},
        {"100,200,3000,2000", TwipBox{1210, 1200, 3000, 2000}},
        // A part that is no number keeps the design value; the others still apply.
        {"x,200,3000,y", TwipBox{3000, 1200, 3000, 4200}},
        {"100,abc,0,2000", TwipBox{1210, 4000, 9000, 2000}},
        // Beyond 16 bits: not taken.
        {"40000,200,3000,2000", TwipBox{3000, 1200, 3000, 2000}},
        {"-200, 300 ,2000,1000", TwipBox{910, 1300, 2000, 1000}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.geometry);
        EXPECT_EQ(PickListGeometry(QString::fromLatin1(r.geometry), main, design), r.expected);
    }
}

TEST_F(PromptRules, AListWindowOffTheScreenIsMovedOntoIt)
{
    const TwipBox screen{0, 0, 15360, 11520};
    const struct {
        TwipBox in, out;
    } rows[] = {
        {{1000, 1000, 3000, 2000}, {1000, 1000, 3000, 2000}},    // on the screen: unchanged
        {{-500, -900, 3000, 2000}, {0, 0, 3000, 2000}},          // above and left of it
        {{11000, 14000, 3000, 2000}, {9520, 12360, 3000, 2000}}, // below and right of it
        {{100, 100, 30000, 20000}, {0, 0, 15360, 11520}},        // larger than the screen
        {{100, 100, -50, 0}, {100, 100, 2880, 1440}},            // no size at all: the smallest usable
        {{100, 100, 3000, -2000}, {100, 100, 3000, 1440}},       // a negative height
        {{100, 100, 100, 300}, {100, 100, 2880, 1440}},          // too small to use
    };
    for (const auto &r : rows)
        EXPECT_EQ(KeepOnScreen(r.in, screen), r.out);
}

TEST_F(PromptRules, ListAnswerIsTheFirstWordOrTheWholeLine)
{
    const struct {
        const char *line;
        bool firstWord;
        const char *answer;
    } rows[] = {
        {"  1234  Smith", true, "1234"},
        {"  1234  Smith", false, "  1234  Smith"},
        {"NET30", true, "NET30"},
        {"   ", true, ""},
        {"", false, ""},
        {"A\tB C", true, "A\tB"}, // only blanks separate words
    };
    for (const auto &r : rows)
        EXPECT_EQ(PickListAnswer(QString::fromLatin1(r.line), r.firstWord), QString::fromLatin1(r.answer)) << r.line;
}

TEST_F(PromptRules, HelpRecordBecomesTitleAndLinesAndLinesBecomeSubValues)
{
    QString record = QStringLiteral("Customer number");
    for (int a = 2; a <= 10; ++a)
        record += gAM;
    record += gAM + QStringLiteral("Line one") + gVM + QStringLiteral("Line two");
    const HelpRecordText help = HelpTextFromRecord(record);
    EXPECT_EQ(help.title, "Customer number");
    EXPECT_EQ(help.text, "Line one\nLine two");

    // Without attribute 11 (or 1): empty text (title).
    EXPECT_EQ(HelpTextFromRecord(QStringLiteral("Only a title")).text, "");
    EXPECT_EQ(HelpTextFromRecord(QString()).title, "");

    const struct {
        QString box, host;
    } rows[] = {
        {"Line one\nLine 2", "Line one" + gSVM + "Line 2"},
        {"a\r\nb\n\nc", "a" + gSVM + "b" + gSVM + gSVM + "c"},
        {"", ""},
        {"trailing\n", "trailing" + gSVM},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(HelpTextForHost(r.box), r.host);
        EXPECT_EQ(HelpLineSeparator(r.box), gSVM);
    }
    // Unchanged text goes back as it came.
    EXPECT_EQ(HelpTextForHost(help.text), QStringLiteral("Line one") + gSVM + QStringLiteral("Line two"));

    // A sub-value mark inside a line shows as "‖" and goes back as the mark; the lines of that
    // text are separated by the value mark, so the host's split keeps the mark in its line.
    const QString divided = QStringLiteral("Net 30") + gSVM + QStringLiteral("Net 60");
    const HelpRecordText shown = HelpTextFromRecord(record.replace(QStringLiteral("Line two"), divided));
    EXPECT_EQ(shown.text, QStringLiteral("Line one\nNet 30\u2016Net 60"));
    EXPECT_EQ(HelpLineSeparator(shown.text), gVM);
    EXPECT_EQ(HelpTextForHost(shown.text), QStringLiteral("Line one") + gVM + divided);

    // What the box refuses: the separator and the marks, the frame character, beyond Latin-1.
    gMagic = QString(QChar(127));
    QString typed;
    for (int c = 160; c <= 255; ++c)
        typed += QChar(c);
    EXPECT_EQ(HelpRefusedCharacters(typed + QChar(0x2016) + gMagic + QChar(0x20ac) + QChar(0xfc)),
              QString(QChar(250)) + QChar(252) + QChar(253) + QChar(254) + gMagic + QChar(0x20ac));
}

TEST_F(PromptRules, HelpCloseRules)
{
    using services::MsgResult;
    const struct {
        bool changed;
        const char *action;
        HelpCloseStep step;
    } rows[] = {
        {true, "EXIT", HelpCloseStep::AskToSave},
        {true, "SAVE", HelpCloseStep::AskToSave},
        {false, "SAVE", HelpCloseStep::Close},
        {false, "EXIT", HelpCloseStep::SendReturnAndClose},
    };
    for (const auto &r : rows)
        EXPECT_EQ(HelpCloseRule(r.changed, QString::fromLatin1(r.action)), r.step) << r.changed << r.action;
    EXPECT_EQ(HelpSaveAnswer(MsgResult::Yes), HelpAnswerStep::Save);
    EXPECT_EQ(HelpSaveAnswer(MsgResult::No), HelpAnswerStep::SendReturnAndClose);
    EXPECT_EQ(HelpSaveAnswer(MsgResult::Cancel), HelpAnswerStep::StayOpen);
}

TEST_F(PromptRules, ImageSizesFromHostValuesOrThePicture)
{
    const QSize picture(200, 100); // pixels
    const struct {
        const char *top, *left, *width, *height;
        std::optional<int> expTop, expLeft;
        int picW, picH, winW, winH;
    } rows[] = {
        // Not numeric: the picture's own size in twips; the window 120 wider and 700 higher.
        {"", "", "", "", std::nullopt, std::nullopt, 3000, 1500, 3120, 2200},
        {"x", " ", "wide", "-", std::nullopt, std::nullopt, 3000, 1500, 3120, 2200},
        {"100", "250", "4500", "3000", 100, 250, 4500, 3000, 4620, 3700},
        // Halves round to the even neighbour.
        {"100.5", "101.5", "2000.5", "999.5", 100, 102, 2000, 1000, 2120, 1700},
        // Beyond 16 bits: clamped.
        {"40000", "-40000", "32767", "", 32767, -32768, 32767, 1500, 32767, 2200},
        // Host sizes of zero or below, or a tiny one: the smallest picture, in a window that can
        // be seen.
        {"", "", "0", "0", std::nullopt, std::nullopt, 480, 480, 600, 1180},
        {"", "", "-3000", "-1", std::nullopt, std::nullopt, 480, 480, 600, 1180},
        {"", "", "15", "15", std::nullopt, std::nullopt, 480, 480, 600, 1180},
        {"", "", "479", "", std::nullopt, std::nullopt, 480, 1500, 600, 2200},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.top) + "," + r.left + "," + r.width + "," + r.height);
        const ImagePlacement p = PlaceImage(QString::fromLatin1(r.top), QString::fromLatin1(r.left),
                                            QString::fromLatin1(r.width), QString::fromLatin1(r.height), picture, 15, 15);
        EXPECT_EQ(p.top, r.expTop);
        EXPECT_EQ(p.left, r.expLeft);
        EXPECT_EQ(p.pictureWidth, r.picW);
        EXPECT_EQ(p.pictureHeight, r.picH);
        EXPECT_EQ(p.windowWidth, r.winW);
        EXPECT_EQ(p.windowHeight, r.winH);
    }
    EXPECT_EQ(PictureSizeInWindow(3120, 2200), QSize(3000, 1500));
    // Smaller than the margins (minimised): the picture is left alone.
    EXPECT_EQ(PictureSizeInWindow(100, 2200), std::nullopt);
    EXPECT_EQ(PictureSizeInWindow(3120, 700), std::nullopt);
}

} // namespace
