/*
 * Tests the session settings, which move between an INI-style file named by gSettingsFile and many
 * global variables. The fixture resets the globals and points gSettingsFile into a fresh temporary
 * directory before each test. TearDown unloads the main window singleton and resets again, because
 * the globals and that window outlive a test. ReadSettings fills the globals and returns a list of
 * problems. WriteSettingsFile writes the values back while keeping other lines as they were, and
 * WriteSettings reports a failed write through the UI service's message box.
 */
#include "MenuGlobals.h"
#include "SessionSettings.h"
#include "TestSupport.h"
#include "UiServices.h"
#include "mdiMain.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;

// ASSERT inside a void helper returns only from the helper, so the calling test carries on after a
// failed write.
void writeAll(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(testsupport::writeFile(path, bytes)); }

class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGlobals();
        InitDelimiters();
        gSettingsFile = dir.filePath(QStringLiteral("session.inf"));
    }
    void TearDown() override
    {
        mdiMain::unload();
        ResetGlobals();
    }
    // Writes the bytes as the settings file, then reads it and returns the problems found.
    QStringList readSession(const QByteArray &content)
    {
        writeAll(gSettingsFile, content);
        return ReadSettings();
    }

    // Removed with its files when the fixture is destroyed, so each test starts without a session
    // file.
    QTemporaryDir dir;
};

} // namespace

// A file naming only HostName reads without problems and leaves every other global at its default.
// gPort keeps the key name itself, which EffectivePort turns into 23.
TEST_F(Settings, DefaultsOfAnAlmostEmptyFile)
{
    EXPECT_TRUE(readSession("[TELNET]\r\nHostName=alpha\r\n").isEmpty());
    EXPECT_EQ(gHostName, "alpha");
    EXPECT_EQ(gPort, "Port");
    EXPECT_EQ(gTermType, "4");
    EXPECT_EQ(gRows, 24);
    EXPECT_EQ(gBufferRows, 500);
    EXPECT_EQ(gQuickExit, 1);
    EXPECT_EQ(gPrintFontName, "Courier New");
    EXPECT_EQ(gPrintFontSize, 10.0);
    EXPECT_EQ(gMagicCode, 127);
    EXPECT_EQ(gMainTop, -1);
    EXPECT_EQ(gMainHeight, -1);
    EXPECT_EQ(gMainCaption, "Veltrane by Tarvel Industries, Inc");
    EXPECT_EQ(gFontName, "VT220_ascii");
    EXPECT_EQ(gFontBold, "True");
    EXPECT_EQ(gBackColor, "8388672");
    EXPECT_EQ(gLoginString, "ogin");
    EXPECT_EQ(gPwdString, "word");
    EXPECT_EQ(gExportType, 3);
    EXPECT_EQ(gSendCover, 1);
    EXPECT_EQ(gButtonLabel[15], "");
    EXPECT_EQ(gFKey[16], "");

    // A missing file also reads without problems, and HostName then defaults to its own key name.
    gSettingsFile = dir.filePath(QStringLiteral("missing.inf"));
    EXPECT_TRUE(ReadSettings().isEmpty());
    EXPECT_EQ(gHostName, "HostName");
}

// Each row reads one key into a fresh session. Integers accept blanks and exponents and round
// halves to even. A value that is unreadable, empty or outside 16 bits keeps the default and
// reports a problem. Magic reads a leading integer and refuses 0, 10, 13, 250 and above, and
// negatives. An empty text value stays empty.
TEST_F(Settings, Conversions)
{
    struct Row {
        const char *line; // in its section
        std::function<QString()> got;
        const char *expected;
        bool problem;
    };
    // Each getter captures the global by reference, so got() reads its value after readSession
    // rather than when the table is built.
    auto n = [](const int &v) { return [&v] { return QString::number(v); }; };
    auto s = [](const QString &v) { return [&v] { return v; }; };
    auto d = [] { return QString::number(gPrintFontSize); };
    const Row rows[] = {
        {"[TELNET]\nTermType=4.6", s(gTermType), "5", false},
        {"[TELNET]\nTermType=4.5", s(gTermType), "4", false},  // halves to the even one
        {"[TELNET]\nRows=2.5", n(gRows), "2", false},
        {"[TELNET]\nRows=3.5", n(gRows), "4", false},
        {"[TELNET]\nRows= 30 ", n(gRows), "30", false},
        {"[TELNET]\nRows=-32768", n(gRows), "-32768", false},
        {"[TELNET]\nRows=1E2", n(gRows), "100", false},
        {"[TELNET]\nRows=abc", n(gRows), "24", true},
        {"[TELNET]\nRows=32768", n(gRows), "24", true},       // beyond 16 bits
        {"[TELNET]\nRows=", n(gRows), "24", true},
        {"[TELNET]\nDefaultPrintFontSize=9.5", d, "9.5", false},
        {"[TELNET]\nDefaultPrintFontSize=big", d, "10", true},
        {"[TELNET]\nMagic=12abc", n(gMagicCode), "12", false},
        {"[TELNET]\nMagic=2", n(gMagicCode), "2", false},
        {"[TELNET]\nMagic=2.5", n(gMagicCode), "2", false},
        {"[TELNET]\nMagic=249", n(gMagicCode), "249", false},
        {"[TELNET]\nMagic=0", n(gMagicCode), "127", true},    // NUL as frame character
        {"[TELNET]\nMagic=abc", n(gMagicCode), "127", true},
        {"[TELNET]\nMagic=10", n(gMagicCode), "127", true},   // line feed
        {"[TELNET]\nMagic=13", n(gMagicCode), "127", true},
        {"[TELNET]\nMagic=250", n(gMagicCode), "127", true},  // the field separator and the marks
        {"[TELNET]\nMagic=255", n(gMagicCode), "127", true},
        {"[TELNET]\nMagic=-5", n(gMagicCode), "127", true},
        {"[MAINFORM]\nWidth=40000", n(gMainWidth), "40000", false}, // geometry is 32-bit
        {"[MAINFORM]\nTop=x", n(gMainTop), "-1", true},
        {"[MAINFORM]\nCaption=\"Plant floor\"", s(gMainCaption), "Plant floor", false},
        {"[MAINFORM]\nCaption=", s(gMainCaption), "", false}, // empty, not the default
        {"[TELNET]\nPort=", s(gPort), "", false},
        {"[FONTS]\nFontSize=10.5", s(gFontSize), "10.5", false},
        {"[EXPORT]\nType=1", n(gExportType), "1", false},
        {"[FAX]\nSendCover=0", n(gSendCover), "0", false},
        {"[function keys]\nsf16=^[27]x", s(gShiftFKey[16]), "^[27]x", false},
        {"[BUTTONS]\nLabel15=Last", s(gButtonLabel[15]), "Last", false},
        {"[AUTOIP]\nQUORVIN=10.1.2.3", s(gAutoIP), "10.1.2.3", false},
        {"[LOGIN]\nPwd=se cret", s(gPwd), "se cret", false},
    };
    const QString file = gSettingsFile;
    for (const Row &r : rows) {
        ResetGlobals();
        // gSettingsFile is set again after each reset so every row reads the same file.
        gSettingsFile = file;
        const QStringList problems = readSession(r.line);
        EXPECT_EQ(r.got().toStdString(), r.expected) << r.line;
        EXPECT_EQ(!problems.isEmpty(), r.problem) << r.line;
    }
}

// Export lines get two leading blanks unless they start with *. A value of blanks only becomes
// empty, and leading blanks are replaced by exactly two.
TEST_F(Settings, ExportLines)
{
    readSession("[EXPORT]\nExpList0=run.bat\nExpList1=*run.bat\nExpList2=   \nExpList3=   notepad %1\n");
    EXPECT_EQ(gExpList[0], "  run.bat");
    EXPECT_EQ(gExpList[1], "*run.bat");
    EXPECT_EQ(gExpList[2], "");
    EXPECT_EQ(gExpList[3], "  notepad %1");
    // The next session does not inherit these lines.
    readSession("[EXPORT]\nExpList1=other\n");
    EXPECT_EQ(gExpList[0], "");
    EXPECT_EQ(gExpList[1], "  other");
    EXPECT_EQ(gExpList[3], "");
}

TEST_F(Settings, GetIniValueBufferRules)
{
    // GetIniValue returns the length of what it stored. A value is cut to 254 characters and at an
    // embedded NUL, and a missing key gives the default.
    writeAll(gSettingsFile, "[S]\nlong=" + QByteArray(300, 'x') + "\nnul=ab" + QByteArray(1, '\0') + "cd\n");
    QString result = QStringLiteral("old");
    EXPECT_EQ(GetIniValue("S", "long", "", result, gSettingsFile), 254);
    EXPECT_EQ(result, QString(254, QLatin1Char('x')));
    EXPECT_EQ(GetIniValue("S", "nul", "", result, gSettingsFile), 2);
    EXPECT_EQ(result, "ab");
    EXPECT_EQ(GetIniValue("S", "none", "dflt", result, gSettingsFile), 4);
    EXPECT_EQ(result, "dflt");
}

// Starts from the defaults of a missing file and sets a spread of globals. The whole written file
// is then compared byte for byte with a fixture, so key order, sections and line ends all matter.
TEST_F(Settings, WritesANewFileInOrder)
{
    gSettingsFile = dir.filePath(QStringLiteral("missing.inf"));
    ReadSettings();
    gHostName = QStringLiteral("alpha");
    gMainTop = 120;
    gMainLeft = 240;
    gMainWidth = 40000;
    gMainHeight = 9000;
    gButtonCommand[0] = QStringLiteral("LIST^[13]");
    gButtonLabel[0] = QStringLiteral("List");
    gFKey[1] = QStringLiteral("^[27]");
    gExpList[0] = QStringLiteral("  never.bat"); // the export dialog's, not the session's
    gFaxServer = QStringLiteral("fax");
    gPwd = QStringLiteral("secret");
    QString error;
    ASSERT_TRUE(WriteSettingsFile(gSettingsFile, &error)) << error.toStdString();
    QFile golden(testsupport::sourceDir() + QStringLiteral("/tests/unit/settings/fixtures/new-session.inf"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(readFile(gSettingsFile), golden.readAll());
}

TEST_F(Settings, NeverWrittenKeysStayAsTheUserWroteThem)
{
    const QByteArray original = "; hand-written\n[TELNET]\nHostName=alpha\nPort = 2323\nForceOff=1\nMagic=2\n"
                                "DefaultPrintFont='Lucida Console'\n[LOGIN]\nUserId=bob\nPwd=\"s3cret\"\n"
                                "SingleSession=Y\nSendKeys=MENU^[13]\n[AUTOIP]\nquorvin=10.1.2.3\n"
                                "[EXPORT]\nType=1\nExpList0=run.bat\n[FAX]\nFaxServer=fx\n";
    readSession(original);
    gHostName = QStringLiteral("beta");
    QString error;
    ASSERT_TRUE(WriteSettingsFile(gSettingsFile, &error)) << error.toStdString();
    const QByteArray written = readFile(gSettingsFile);
    // Every original line except HostName must appear as it was, so keys the writer does not write
    // keep their spacing, quotes and case.
    for (const QByteArray &line : original.split('\n')) {
        if (!line.startsWith("HostName")) {
            EXPECT_TRUE(written.contains(line + '\n')) << line.constData();
        }
    }
    EXPECT_TRUE(written.contains("HostName=beta\n"));
    EXPECT_FALSE(written.contains("alpha"));
}

// The writer takes button labels and window position from the live main window. The changed button
// text is written while gButtonLabel keeps the value read, and gMainLeft is updated to the
// window's position in twips.
TEST_F(Settings, SavesTheMainWindowAsItIsNow)
{
    readSession("[BUTTONS]\nLabel3=Old\n");
    mdiMain &main = mdiMain::instance();
    main.show();
    main.move(100, 60);
    main.cmdButton[3]->setText(QStringLiteral("New"));
    QString error;
    ASSERT_TRUE(WriteSettingsFile(gSettingsFile, &error));
    const QByteArray written = readFile(gSettingsFile);
    EXPECT_TRUE(written.contains("Label3=New\n")) << written.constData();
    EXPECT_EQ(gButtonLabel[3], "Old");
    EXPECT_EQ(gMainLeft, main.LeftTwips());
    EXPECT_TRUE(written.contains("Top=" + QByteArray::number(main.TopTwips()) + "\n"));
    EXPECT_TRUE(written.contains("Left=" + QByteArray::number(main.LeftTwips()) + "\n"));
    EXPECT_NE(main.LeftTwips(), -1);
}

TEST_F(Settings, FailedWritesAreReportedOnce)
{
    // The scripted UI collects message boxes in ui.boxes instead of showing them, so the test can
    // count them.
    services::ScriptedUi ui;
    services::ScopedUi scoped(&ui);

    // The directory does not exist, so the write fails and one box names the file.
    gSettingsFile = dir.filePath(QStringLiteral("no/such/dir/s.inf"));
    EXPECT_FALSE(WriteSettings());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.contains(gSettingsFile));

    // A line break in a value would add keys: refused, the other keys are still saved.
    ui.boxes.clear();
    gSettingsFile = dir.filePath(QStringLiteral("inject.inf"));
    ReadSettings();
    // The CR LF would start a new Magic line. The write refuses this value and reports one box,
    // yet the other keys such as Caption are still saved.
    gHostName = QStringLiteral("alpha\r\nMagic=0");
    gMainCaption = QStringLiteral("Plant");
    EXPECT_FALSE(WriteSettings());
    EXPECT_EQ(ui.boxes.size(), 1u);
    const QByteArray written = readFile(gSettingsFile);
    EXPECT_FALSE(written.contains("Magic"));
    EXPECT_TRUE(written.contains("Caption=Plant"));
}

// The export dialog's writer writes only the EXPORT section with CR LF line ends: Type,
// ExpList0..9 in order, then ExportPath, and nothing of the FAX section.
TEST_F(Settings, ExportAndFaxSectionsAreTheirDialogs)
{
    gExportType = 2;
    gExpList[4] = QStringLiteral("*run.bat");
    gFaxServer = QStringLiteral("fx");
    QString error;
    ASSERT_TRUE(WriteSettingsOf(SettingWriter::ExportDialog, gSettingsFile, &error));
    const QByteArray written = readFile(gSettingsFile);
    EXPECT_TRUE(written.startsWith("[EXPORT]\r\nType=2\r\nExpList0=\r\n"));
    EXPECT_TRUE(written.contains("ExpList4=*run.bat\r\n"));
    EXPECT_TRUE(written.endsWith("ExpList9=\r\nExportPath=\r\n"));
    EXPECT_FALSE(written.contains("FAX"));
}

// EffectivePort uses gPort when it is plain digits for 1..65535, with optional surrounding blanks.
// Anything else, signs and fractions included, gives 23.
TEST(SettingsPort, EffectivePort)
{
    struct Row { const char *port; int expected; };
    const Row rows[] = {{"Port", 23}, {"2323", 2323}, {" 2323 ", 2323}, {"", 23}, {"0", 23},
                        {"65535", 65535}, {"65536", 23}, {"23.5", 23}, {"-1", 23}, {"+80", 23}};
    for (const Row &r : rows) {
        gPort = QLatin1String(r.port);
        EXPECT_EQ(EffectivePort(), r.expected) << r.port;
    }
    // This test has no fixture, so it clears gPort itself to keep the value out of later tests.
    gPort.clear();
}
