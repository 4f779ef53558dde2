// The prompt windows driven as a user drives them, on a real desktop: clicks and keys through the
// X server, menus reached from the main window's menu bar, focus moved by the window manager.

#include "ImageView.h"
#include "RealDesktop.h"
#include "RequestFakes.h"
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
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <map>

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
                return false;
            *record = it->second;
            return true;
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

} // namespace
