// The prompt windows driven as a user drives them, on a real desktop: clicks and keys through the
// X server, menus reached from the main window's menu bar, focus moved by the window manager.

#include "ImageView.h"
#include "PickList.h"
#include "RealDesktop.h"
#include "RequestFakes.h"
#include "UiServices.h"
#include "Utilities.h"
#include "WindowTwips.h"
#include "frmHelpText.h"
#include "frmImage.h"
#include "frmList.h"
#include "frmLocate.h"
#include "frmPassword.h"
#include "mdiMain.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTextDocument>
#include <functional>
#include <map>
#include <memory>

using requesttest::H;

namespace {

class PromptsOnTheDesktop : public requesttest::RequestTest
{
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        if (!desktop::Available())
            return;
        mdiMain &main = mdiMain::instance();
        main.setGeometry(40, 40, 900, 640);
        main.show();
    }
    void TearDown() override
    {
        if (frmHelpText::loaded()) {
            ui.boxAnswers = {services::MsgResult::No};
            frmHelpText::Unload();
        }
        mdiMain::unload();
        RequestTest::TearDown();
        ResetGlobals();
    }
};

TEST_F(PromptsOnTheDesktop, ListPickedWithTheMouseAndEnterAndCancelledWithEscape)
{
    REQUIRE_REAL_DESKTOP();
    gListFirstWord = true;
    const QString message = H("~LISTBOX~{FS}Payment terms{FS}300,400,0,0{FS}NET30  Net 30 days{FS}NET60  Net 60 days{FS}COD  Cash on delivery");
    {
        frmList w(message, &mdiMain::instance());
        ASSERT_TRUE(desktop::ShowActive(&w));
        desktop::Click(w.lstItems->viewport(), w.lstItems->visualItemRect(w.lstItems->item(1)).center());
        desktop::Screenshot(QStringLiteral("prompt-list"));
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("NET60\r")});
    host.sent.clear();
    {
        frmList w(message, &mdiMain::instance());
        ASSERT_TRUE(desktop::ShowActive(&w));
        desktop::DoubleClick(w.lstItems->viewport(), w.lstItems->visualItemRect(w.lstItems->item(2)).center());
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("COD\r")});
    host.sent.clear();
    {
        frmList w(message, &mdiMain::instance());
        ASSERT_TRUE(desktop::ShowActive(&w));
        desktop::Keys(QStringLiteral("Escape"));
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("\r")});
}

TEST_F(PromptsOnTheDesktop, PasswordTypedAndEntered)
{
    REQUIRE_REAL_DESKTOP();
    frmPassword w(H("~GETPASSWORD~{FS}PAYROLL"), &mdiMain::instance());
    ASSERT_TRUE(desktop::ShowActive(&w));
    desktop::Type(QStringLiteral("pw42"));
    desktop::Screenshot(QStringLiteral("prompt-password"));
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("pw42\r")});
    EXPECT_TRUE(w.txtPwd->text().isEmpty());
}

// Enter goes to the button that has the focus, in every prompt window: moved to Exit or Cancel,
// the user sends nothing but the bare return, whatever was typed or selected.
TEST_F(PromptsOnTheDesktop, EnterOnAFocusedButtonPressesThatButton)
{
    REQUIRE_REAL_DESKTOP();
    gListFirstWord = true;
    const QString list = H("~LISTBOX~{FS}Payment terms{FS}300,400,0,0{FS}NET30  Net 30 days{FS}NET60  Net 60 days");
    // The host knows the locator and has two keys for JONES.
    host.onLine = [this](const QString &line) {
        if (line.contains(H("READ{FS}LOCATOR{FS}CUSTNAME")))
            channel.Receive(H("{M}Customer name{AM}NAMEINDEX{M}"));
        else if (line.contains(H("READ{FS}NAMEINDEX{FS}JONES")))
            channel.Receive(H("{M}J1{VM}J2{M}"));
    };
    gLocatorId = QStringLiteral("CUSTNAME");
    const QString readLocator = H("{M}READ{FS}LOCATOR{FS}CUSTNAME{M}{CR}");
    const QString readIndex = H("{M}READ{FS}NAMEINDEX{FS}JONES{M}{CR}");
    const QString pickSecond = QStringLiteral("click"); // the list: its second line chosen with the mouse
    const struct {
        const char *name;
        std::function<PromptDialog *()> open;
        QString before;   // typed into the window first, or pickSecond
        int tabs;         // Tab presses that take the focus to the button
        const char *button;
        QStringList sent; // what the host received
        bool stays;       // the window is still open afterwards
    } rows[] = {
        {"password, Exit", [&] { return new frmPassword(H("~GETPASSWORD~{FS}PAYROLL"), &mdiMain::instance()); },
         QStringLiteral("pw42"), 2, "cmdExit", {QStringLiteral("\r")}, false},
        {"password, OK", [&] { return new frmPassword(H("~GETPASSWORD~{FS}PAYROLL"), &mdiMain::instance()); },
         QStringLiteral("pw42"), 1, "cmdOK", {QStringLiteral("pw42\r")}, false},
        {"list, Cancel", [&] { return new frmList(list, &mdiMain::instance()); }, pickSecond, 2, "cmdExit",
         {QStringLiteral("\r")}, false},
        {"list, OK", [&] { return new frmList(list, &mdiMain::instance()); }, pickSecond, 1, "cmdOK",
         {QStringLiteral("NET60\r")}, false},
        {"locator, Exit", [&] { return new frmLocate(frmLocate::HostReader(), &mdiMain::instance()); },
         QStringLiteral("jones"), 2, "cmdExit", {}, false},
        {"locator, OK", [&] { return new frmLocate(frmLocate::HostReader(), &mdiMain::instance()); },
         QStringLiteral("jones"), 1, "cmdOK", {readLocator, readIndex}, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        host.sent.clear();
        gLocatorWord = QStringLiteral("stale");
        std::unique_ptr<PromptDialog> w(r.open());
        ASSERT_TRUE(desktop::ShowActive(w.get()));
        if (r.before == pickSecond) {
            auto *lst = w->findChild<QListWidget *>(QStringLiteral("lstItems"));
            desktop::Click(lst->viewport(), lst->visualItemRect(lst->item(1)).center());
        } else {
            desktop::Type(r.before);
        }
        for (int i = 0; i < r.tabs; ++i)
            desktop::Keys(QStringLiteral("Tab"));
        auto *button = w->findChild<QPushButton *>(QString::fromLatin1(r.button));
        ASSERT_TRUE(desktop::WaitFor([button] { return button->hasFocus(); }))
            << "focus on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
        desktop::Screenshot(QStringLiteral("prompt-enter-") + QString::fromLatin1(r.name).replace(QLatin1String(", "), QLatin1String("-")));
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_TRUE(desktop::WaitFor([&] { return w->isVisible() == r.stays; }));
        EXPECT_EQ(host.sent, r.sent);
    }
    EXPECT_EQ(gLocatorWord, "JONES") << "the locator's OK searched and returned the word";
}

// A password character the host cannot take is refused as it is typed, with a message answered
// like any other; what was typed before it stays, and the host gets the password without it.
TEST_F(PromptsOnTheDesktop, PasswordRefusesACharacterOutsideLatin1AsItIsTyped)
{
    REQUIRE_REAL_DESKTOP();
    services::setUi(nullptr); // the program's own message box, answered with a key
    frmPassword w(H("~GETPASSWORD~{FS}PAYROLL"), &mdiMain::instance());
    ASSERT_TRUE(desktop::ShowActive(&w));
    desktop::Type(QStringLiteral("pw"));
    QString said;
    desktop::WhenModal<QMessageBox>([&](QMessageBox *box) {
        said = box->text();
        desktop::Screenshot(QStringLiteral("prompt-password-refused"));
        desktop::Keys(QStringLiteral("Return"));
    });
    desktop::Type(QString(QChar(0x20AC)));
    ASSERT_TRUE(desktop::WaitFor([&] { return !said.isEmpty() && w.isActiveWindow(); })) << "no message";
    EXPECT_TRUE(said.contains(QChar(0x20AC))) << said.toStdString();
    EXPECT_EQ(w.txtPwd->text(), "pw");
    EXPECT_TRUE(w.txtPwd->hasFocus());
    desktop::Type(QStringLiteral("42\xe9"));
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("pw42\xe9\r")}) << "Latin-1 letters are taken";
    services::setUi(&ui);
}

// Placed by its frame: the host's geometry 00,00,00,00 puts the window's outer edge 610 twips
// below the main window's, below its menu bar, reaching the main window's other edges.
TEST_F(PromptsOnTheDesktop, ListIsPlacedByItsFrameBelowTheMainWindowsMenuBar)
{
    REQUIRE_REAL_DESKTOP();
    mdiMain &main = mdiMain::instance();
    ASSERT_TRUE(desktop::ShowActive(&main));
    ASSERT_TRUE(desktop::WaitFor([&] { return main.frameGeometry() != main.geometry(); })) << "no frame";
    frmList w(H("~LISTBOX~{FS}Customers{FS}00,00,00,00{FS}1234 Smith{FS}5678 Jones"), &main);
    ASSERT_TRUE(desktop::ShowActive(&w));
    const double tpp = TwipsPerPixel(&w);
    const TwipBox m = FrameTwips(&main);
    const TwipBox want{m.top + 610, m.left, m.width, m.height - 610};
    auto placed = [&] {
        const TwipBox b = FrameTwips(&w);
        return std::abs(b.top - want.top) <= 2 * tpp && std::abs(b.left - want.left) <= 2 * tpp &&
               std::abs(b.width - want.width) <= 2 * tpp && std::abs(b.height - want.height) <= 2 * tpp;
    };
    const bool settled = desktop::WaitFor(placed);
    desktop::Screenshot(QStringLiteral("prompt-list-frame"));
    const TwipBox b = FrameTwips(&w);
    EXPECT_TRUE(settled) << "frame " << b.top << "," << b.left << " " << b.width << "x" << b.height << " want "
                         << want.top << "," << want.left << " " << want.width << "x" << want.height;
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    EXPECT_GE(w.frameGeometry().top(), menuBottom) << "the list covers the main window's menu bar";
    w.reject();
}

TEST_F(PromptsOnTheDesktop, LocatorAsksForTheLimiterAndTheFocusMovesThere)
{
    REQUIRE_REAL_DESKTOP();
    gLocatorId = QStringLiteral("CUSTNAME");
    const std::map<QString, QString> records{
        {QStringLiteral("LOCATOR CUSTNAME"), H("Customer name{AM}NAMEINDEX")},
        {QStringLiteral("NAMEINDEX JONES"), H("J1{VM}J2{VM}J3{VM}J4{VM}J5{VM}J6{VM}J7{VM}J8{VM}J9{VM}J10")},
    };
    frmLocate w(
        [&](const QString &file, const QString &key, QString *record) {
            const auto it = records.find(file + QLatin1Char(' ') + key);
            if (it == records.end())
                return frmLocate::ReadOutcome::NotOnHost;
            *record = it->second;
            return frmLocate::ReadOutcome::Found;
        },
        &mdiMain::instance());
    ASSERT_TRUE(desktop::ShowActive(&w));
    desktop::Type(QStringLiteral("jones"));
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_EQ(w.lblFound->text(), "10 records found");
    EXPECT_TRUE(w.txtLimiter->hasFocus());
    desktop::Type(QStringLiteral("j1"));
    desktop::Screenshot(QStringLiteral("prompt-locator"));
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(gLocatorWord, "JONES");
    EXPECT_EQ(gLocatorLimiter, "J1");
}

TEST_F(PromptsOnTheDesktop, HelpTextEditedAndSavedFromTheMenuBar)
{
    REQUIRE_REAL_DESKTOP();
    host.onLine = [this](const QString &line) {
        if (line.contains(QLatin1String("WRITEHELP")))
            channel.Receive(H("{M}OK{M}"));
    };
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    frmHelpText::ShowModeless(H("~FIELDHELP~{FS}CUSTNO{FS}AR.CUST{FS}Customer number{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}"
                                "Line one{VM}Line two"));
    frmHelpText *w = frmHelpText::loaded();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(desktop::WaitExposed(w->txtHelp));
    desktop::Click(w->txtHelp);
    desktop::Keys(QStringLiteral("ctrl+End"));
    desktop::Type(QStringLiteral(" more"));
    desktop::Screenshot(QStringLiteral("prompt-helptext"));
    desktop::Keys(QStringLiteral("alt+f s"));
    desktop::Settle(200);
    EXPECT_EQ(frmHelpText::loaded(), nullptr);
    EXPECT_EQ(host.sent, QStringList{H("{M}WRITEHELP{FS}CUSTNO{FS}Line one{SVM}Line two more{FS}70{FS}{SVM}{M}{CR}")});
}

TEST_F(PromptsOnTheDesktop, ImageShownAndClosedFromTheMenuBar)
{
    REQUIRE_REAL_DESKTOP();
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    for (int x = 0; x < 160; ++x)
        image.setPixelColor(x, x * 100 / 160, Qt::yellow);
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(image.save(path));
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    gImagePath = path;
    frmImage::ShowModeless();
    frmImage *w = frmImage::loaded();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(desktop::WaitExposed(w->ledPicture));
    EXPECT_EQ(w->ledPicture->ShownSize(), QSize(160, 100));
    desktop::Screenshot(QStringLiteral("prompt-image"));
    desktop::Keys(QStringLiteral("alt+e"));
    desktop::Settle(200);
    EXPECT_EQ(frmImage::loaded(), nullptr);
}

// The characters 160-255, as a German or Icelandic keyboard types them.
QString latin1Letters()
{
    QString all;
    for (int c = 160; c <= 255; ++c)
        all += QChar(c);
    return all;
}

// Gives every Latin-1 character 160-255 a key of its own (two to a key, the second with Shift,
// on keys that have no character or are media keys), as a European keyboard has them: xdotool would otherwise
// map a spare key for each and unmap it right after, and the program may read the key only after the
// unmapping.
bool mapLatin1Keys()
{
    QProcess list;
    list.start(QStringLiteral("xmodmap"), {QStringLiteral("-pke")});
    if (!list.waitForFinished(10000))
        return false;
    QList<int> free;
    for (const QByteArray &line : list.readAllStandardOutput().split('\n')) {
        // Keys without a character, or the media keys that no test presses.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 3 && words[0] == "keycode" && words[2] == "=" &&
            (words.size() == 3 || words[3].startsWith("XF86")))
            free << words[1].toInt();
    }
    if (free.size() < 48)
        return false;
    QStringList expressions;
    for (int c = 160, i = 0; c <= 255; c += 2, ++i)
        expressions << QStringLiteral("-e")
                    << QStringLiteral("keycode %1 = U%2 U%3")
                           .arg(free[i])
                           .arg(c, 4, 16, QLatin1Char('0'))
                           .arg(c + 1, 4, 16, QLatin1Char('0'));
    QProcess map;
    map.start(QStringLiteral("xmodmap"), expressions);
    if (!map.waitForFinished(10000) || map.exitCode() != 0)
        return false;
    desktop::Settle(300); // the program reads the new key map from the server's notice
    return true;
}

// Types text one character at a time, each once the window has taken the one before (`taken`
// counts what it has taken).
void typeEach(const QString &text, const std::function<qsizetype()> &taken)
{
    for (const QChar c : text) {
        const qsizetype before = taken();
        desktop::Type(QString(c));
        desktop::WaitFor([&] { return taken() > before; });
    }
}

// Every window that sends text to the host, with the characters 160-255 typed by real keys or
// sent by the host: what reaches the host is what the window shows. Only the help text, which the
// host stores with marks between its lines, refuses ú ü ý þ (the field separator and the marks),
// each with a message; the locator's word is upper-cased inside Latin-1 (ú..þ to Ú..Þ).
TEST_F(PromptsOnTheDesktop, Latin1CharactersReachTheHostAsTheWindowsShowThem)
{
    REQUIRE_REAL_DESKTOP();
    ASSERT_TRUE(mapLatin1Keys());
    const QString all = latin1Letters();
    QString withoutMarks, upper, listLine;
    for (const QChar c : all) {
        const char16_t u = c.unicode();
        if (u != 250 && (u < 252 || u > 254))
            withoutMarks += c;
        upper += (u >= 0xE0 && u <= 0xFE && u != 0xF7) ? QChar(char16_t(u - 0x20)) : c;
        if (u != 250) // the host cannot send its field separator inside a line
            listLine += c;
    }

    // The help text: typed at the end of its second line, then saved.
    {
        SCOPED_TRACE("help text");
        host.sent.clear();
        ui.boxes.clear();
        host.onLine = [this](const QString &line) {
            if (line.contains(QLatin1String("WRITEHELP")))
                channel.Receive(H("{M}OK{M}"));
        };
        ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
        frmHelpText::ShowModeless(
            H("~FIELDHELP~{FS}CUSTNO{FS}AR.CUST{FS}Customer number{AM}{AM}{AM}{AM}{AM}{AM}"
              "{AM}{AM}{AM}{AM}Line one{VM}Line two"));
        QPointer<frmHelpText> w = frmHelpText::loaded();
        ASSERT_TRUE(w);
        ASSERT_TRUE(desktop::WaitExposed(w->txtHelp));
        desktop::Click(w->txtHelp);
        desktop::Keys(QStringLiteral("ctrl+End"));
        typeEach(all, [&] { return w->txtHelp->toPlainText().size() + qsizetype(ui.boxes.size()); });
        // (The raw text: toPlainText() shows a non-breaking space as a plain one.)
        EXPECT_EQ(w->txtHelp->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                  "Line one\nLine two" + withoutMarks);
        ASSERT_EQ(ui.boxes.size(), 4u) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
        for (const int code : {250, 252, 253, 254})
            EXPECT_TRUE(
                ui.boxTexts().join(QLatin1Char('|')).contains(QStringLiteral("(character %1)").arg(code)))
                << code;
        desktop::Click(w->cmdSave);
        ASSERT_TRUE(desktop::WaitFor([&] { return w.isNull(); }));
        EXPECT_EQ(host.sent, QStringList{H("{M}WRITEHELP{FS}CUSTNO{FS}Line one{SVM}Line two") + withoutMarks +
                                         H("{FS}70{FS}{SVM}{M}{CR}")});
    }
    // The password: a plain line, every character as typed.
    {
        SCOPED_TRACE("password");
        host.sent.clear();
        ui.boxes.clear();
        frmPassword w(H("~GETPASSWORD~{FS}PAYROLL"), &mdiMain::instance());
        ASSERT_TRUE(desktop::ShowActive(&w));
        typeEach(all, [&] { return w.txtPwd->text().size(); });
        EXPECT_EQ(w.txtPwd->text(), all);
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_TRUE(desktop::WaitFor([&] { return !w.isVisible(); }));
        EXPECT_EQ(host.sent, QStringList{all + QStringLiteral("\r")});
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    }
    // The locator: the word upper-cased and read from the index as the box shows it.
    {
        SCOPED_TRACE("locator");
        host.sent.clear();
        ui.boxes.clear();
        gLocatorId = QStringLiteral("CUSTNAME");
        host.onLine = [this](const QString &line) {
            if (line.contains(H("READ{FS}LOCATOR{FS}CUSTNAME")))
                channel.Receive(H("{M}Customer name{AM}NAMEINDEX{M}"));
            else if (line.contains(H("READ{FS}NAMEINDEX{FS}")))
                channel.Receive(H("{M}C1{M}"));
        };
        frmLocate w(frmLocate::HostReader(), &mdiMain::instance());
        ASSERT_TRUE(desktop::ShowActive(&w));
        typeEach(all, [&] { return w.txtLocWord->text().size(); });
        EXPECT_EQ(w.txtLocWord->text(), all);
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_TRUE(desktop::WaitFor([&] { return !w.isVisible(); }));
        EXPECT_EQ(w.txtLocWord->text(), upper);
        EXPECT_EQ(gLocatorWord, upper);
        EXPECT_EQ(host.sent, QStringList({H("{M}READ{FS}LOCATOR{FS}CUSTNAME{M}{CR}"),
                                          H("{M}READ{FS}NAMEINDEX{FS}") + upper + H("{M}{CR}")}));
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
    }
    // A list line the host sent, marks included, chosen with the keys: it comes back as it came.
    {
        SCOPED_TRACE("list");
        host.sent.clear();
        gListFirstWord = false;
        frmList w(H("~LISTBOXF~{FS}Names{FS}0,0,0,0{FS}") + listLine + H("{FS}second"), &mdiMain::instance());
        ASSERT_TRUE(desktop::ShowActive(&w));
        desktop::Keys(QStringLiteral("Down"));
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_TRUE(desktop::WaitFor([&] { return !w.isVisible(); }));
        EXPECT_EQ(host.sent, QStringList{listLine + QStringLiteral("\r")});
    }
}

// A help line that the host divided with a sub-value mark shows the mark as "‖", not as "ü", and
// stores it back in its line: the lines then go with the value mark as their separator.
TEST_F(PromptsOnTheDesktop, ASubValueMarkTheHostSentInAHelpLineGoesBackAsItCame)
{
    REQUIRE_REAL_DESKTOP();
    host.onLine = [this](const QString &line) {
        if (line.contains(QLatin1String("WRITEHELP")))
            channel.Receive(H("{M}OK{M}"));
    };
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    frmHelpText::ShowModeless(
        H("~FIELDHELP~{FS}TERMS{FS}AR.CUST{FS}Terms{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}{AM}"
          "Net 30{SVM}Net 60{VM}Cash"));
    QPointer<frmHelpText> w = frmHelpText::loaded();
    ASSERT_TRUE(w);
    ASSERT_TRUE(desktop::WaitExposed(w->txtHelp));
    EXPECT_EQ(w->txtHelp->toPlainText(), QStringLiteral("Net 30\u2016Net 60\nCash"));
    desktop::Click(w->txtHelp);
    desktop::Keys(QStringLiteral("ctrl+End"));
    desktop::Type(QStringLiteral(" only"));
    desktop::Screenshot(QStringLiteral("prompt-helptext-subvalue"));
    desktop::Click(w->cmdSave);
    ASSERT_TRUE(desktop::WaitFor([&] { return w.isNull(); }));
    EXPECT_EQ(host.sent,
              QStringList{H("{M}WRITEHELP{FS}TERMS{FS}Net 30{SVM}Net 60{VM}Cash only{FS}70{FS}{VM}{M}{CR}")});
}

// Tab in the help text moves the focus to Save and on to Exit, which Space presses; the text gets
// no tab.
TEST_F(PromptsOnTheDesktop, TabInTheHelpTextReachesSaveAndExit)
{
    REQUIRE_REAL_DESKTOP();
    ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
    frmHelpText::ShowModeless(H("~FIELDHELP~{FS}CUSTNO{FS}AR.CUST{FS}Customer number{AM}{AM}{AM}{AM}{AM}{AM}"
                                "{AM}{AM}{AM}{AM}Line one"));
    QPointer<frmHelpText> w = frmHelpText::loaded();
    ASSERT_TRUE(w);
    ASSERT_TRUE(desktop::WaitExposed(w->txtHelp));
    desktop::Click(w->txtHelp);
    ASSERT_TRUE(desktop::WaitFor([&] { return w->txtHelp->hasFocus(); }));
    desktop::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(desktop::WaitFor([&] { return w->cmdSave->hasFocus(); }));
    desktop::Keys(QStringLiteral("Tab"));
    EXPECT_TRUE(desktop::WaitFor([&] { return w->cmdExit->hasFocus(); }));
    EXPECT_EQ(w->txtHelp->toPlainText(), "Line one");
    desktop::Keys(QStringLiteral("space"));
    ASSERT_TRUE(desktop::WaitFor([&] { return w.isNull(); }));
    EXPECT_EQ(host.sent, QStringList{QStringLiteral("\r")});
}

// Enter on the help text's focused Save or Exit presses that button, as Space does: a user who
// reached Save by Tab and pressed Enter has the text stored; reached Exit, sends the bare return.
TEST_F(PromptsOnTheDesktop, EnterOnTheHelpTextsFocusedButtonPressesIt)
{
    REQUIRE_REAL_DESKTOP();
    host.onLine = [this](const QString &line) {
        if (line.contains(QLatin1String("WRITEHELP")))
            channel.Receive(H("{M}OK{M}"));
    };
    const struct
    {
        const char *tabs;
        QStringList sent;
    } cases[] = {
        {"Tab", {H("{M}WRITEHELP{FS}CUSTNO{FS}Line onex{FS}70{FS}{SVM}{M}{CR}")}},
        {"Tab Tab", {H("{CR}")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tabs);
        host.sent.clear();
        ui.boxes.clear();
        ui.boxAnswers = {services::MsgResult::No};
        ASSERT_TRUE(desktop::ShowActive(&mdiMain::instance()));
        frmHelpText::ShowModeless(H("~FIELDHELP~{FS}CUSTNO{FS}AR.CUST{FS}Customer number{AM}{AM}{AM}{AM}{AM}"
                                    "{AM}{AM}{AM}{AM}{AM}Line one"));
        QPointer<frmHelpText> w = frmHelpText::loaded();
        ASSERT_TRUE(w);
        ASSERT_TRUE(desktop::WaitExposed(w->txtHelp));
        desktop::Click(w->txtHelp);
        ASSERT_TRUE(desktop::WaitFor([&] { return w->txtHelp->hasFocus(); }));
        desktop::Keys(QStringLiteral("ctrl+End"));
        desktop::Keys(QStringLiteral("x"));
        ASSERT_TRUE(desktop::WaitFor([&] { return w->txtHelp->toPlainText() == "Line onex"; }));
        for (const QString &key : QString::fromLatin1(c.tabs).split(QLatin1Char(' ')))
            desktop::Keys(key);
        QPushButton *const focused = QString::fromLatin1(c.tabs) == "Tab" ? w->cmdSave : w->cmdExit;
        ASSERT_TRUE(desktop::WaitFor([&] { return focused->hasFocus(); }));
        desktop::Keys(QStringLiteral("Return"));
        // Exit asks about the changed text; the answer No sends the bare return.
        ASSERT_TRUE(desktop::WaitFor([&] { return w.isNull(); }));
        EXPECT_EQ(host.sent, c.sent);
    }
}

// A list freshly opened, answered by keys alone: nothing is chosen until a key chooses a line,
// and the line drawn as chosen is the line Enter sends.
TEST_F(PromptsOnTheDesktop, AFreshListAnsweredByKeysAlone)
{
    REQUIRE_REAL_DESKTOP();
    const QString message =
        H("~LISTBOX~{FS}Payment terms{FS}0,0,0,0{FS}NET30  Net 30 days{FS}NET60  Net 60 days"
          "{FS}COD  Cash on delivery");
    const struct
    {
        const char *keys;
        int chosen; // the row drawn as chosen before Enter, -1 for none
        const char *sent;
    } rows[] = {
        {"", -1, "\r"},      {"Home", 0, "NET30\r"},      {"Up", 0, "NET30\r"},     {"Down", 0, "NET30\r"},
        {"End", 2, "COD\r"}, {"Down Down", 1, "NET60\r"}, {"End Up", 1, "NET60\r"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.keys);
        host.sent.clear();
        gListFirstWord = true;
        frmList w(message, &mdiMain::instance());
        ASSERT_TRUE(desktop::ShowActive(&w));
        ASSERT_TRUE(desktop::WaitFor([&] { return w.lstItems->hasFocus(); }));
        EXPECT_FALSE(w.lstItems->currentIndex().isValid()) << "a line is drawn as current";
        if (*r.keys)
            desktop::Keys(QString::fromLatin1(r.keys));
        EXPECT_TRUE(desktop::WaitFor([&] { return w.lstItems->currentRow() == r.chosen; }));
        const QList<QListWidgetItem *> selected = w.lstItems->selectedItems();
        EXPECT_EQ(selected.size(), r.chosen < 0 ? 0 : 1);
        if (r.chosen >= 0 && !selected.isEmpty()) {
            EXPECT_EQ(w.lstItems->row(selected.first()), r.chosen)
                << "the current line is not the chosen one";
        }
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_TRUE(desktop::WaitFor([&] { return !w.isVisible(); }));
        EXPECT_EQ(host.sent, QStringList{QString::fromLatin1(r.sent)});
    }
}

// A second list shown over a "~LISTBOXF~" list: each answers as its own message said, the first
// with its whole line although the second asked for the first word.
TEST_F(PromptsOnTheDesktop, TwoListsOneOverTheOtherEachAnswerAsTheirMessageSaid)
{
    REQUIRE_REAL_DESKTOP();
    gListFirstWord = false;
    frmList first(H("~LISTBOXF~{FS}Addresses{FS}0,0,0,0{FS}  12 High Street{FS}  7 Low Road"),
                  &mdiMain::instance());
    ASSERT_TRUE(desktop::ShowActive(&first));
    gListFirstWord = true;
    {
        frmList second(H("~LISTBOX~{FS}Towns{FS}300,300,3000,2000{FS}LDN London{FS}PAR Paris"), &first);
        ASSERT_TRUE(desktop::ShowActive(&second));
        desktop::Keys(QStringLiteral("End"));
        desktop::Keys(QStringLiteral("Return"));
        EXPECT_TRUE(desktop::WaitFor([&] { return !second.isVisible(); }));
    }
    ASSERT_TRUE(desktop::WaitFor([&] { return first.isActiveWindow() && first.lstItems->hasFocus(); }));
    desktop::Keys(QStringLiteral("Down"));
    desktop::Keys(QStringLiteral("Return"));
    EXPECT_TRUE(desktop::WaitFor([&] { return !first.isVisible(); }));
    EXPECT_EQ(host.sent, QStringList({QStringLiteral("PAR\r"), QStringLiteral("  12 High Street\r")}));
}

} // namespace
