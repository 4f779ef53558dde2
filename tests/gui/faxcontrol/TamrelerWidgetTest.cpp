// The fax control on a form: found by its programmatic identifier, drawn, and kept at its fixed
// size whatever the container asks. With FAX_SCREENSHOT set to a file name the form is saved
// there as an image (for looking at under a real X server).
#include "TestSupport.h"

#include "Tamreler.h"
#include "TamrelerFactory.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

int twipsToPixels(const QWidget &w, int twips)
{
    return qRound(twips * w.logicalDpiX() / 1440.0);
}

} // namespace

TEST(TamrelerWidget, AContainerFindsTheControlByItsIdentifier)
{
    const QString ids[] = {"Brellwood_Tamrel.Tamreler", "brellwood_tamrel.tamreler"};
    for (const QString &id : ids) {
        std::unique_ptr<QWidget> w(CreateTamrelControl(id));
        ASSERT_NE(w, nullptr) << id.toStdString();
        EXPECT_NE(qobject_cast<Tamreler *>(w.get()), nullptr);
    }
    EXPECT_EQ(CreateTamrelControl("Brellwood_Tamrel.Other"), nullptr);
    EXPECT_EQ(CreateTamrelControl(""), nullptr);
}

TEST(TamrelerWidget, KeepsItsFixedSizeWhateverTheContainerAsks)
{
    QWidget form;
    auto *control = new Tamreler(&form);
    const int side = twipsToPixels(*control, Tamreler::kSizeTwips);
    EXPECT_EQ(control->size(), QSize(side, side));
    const QSize asks[] = {{200, 100}, {1, 1}, {35, 300}, {0, 0}};
    for (const QSize &ask : asks) {
        control->resize(ask);
        EXPECT_EQ(control->size(), QSize(side, side)) << ask.width() << "x" << ask.height();
    }
    // In a layout that stretches its children the control stays the same.
    auto *layout = new QVBoxLayout(&form);
    layout->addWidget(control);
    form.resize(400, 300);
    form.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return form.isVisible(); }));
    EXPECT_EQ(control->size(), QSize(side, side));
}

TEST(TamrelerWidget, ShowsAPicture)
{
    QWidget form;
    form.setWindowTitle("Send A Fax");
    form.resize(320, 200);
    auto *label = new QLabel("Fax control:", &form);
    label->setTextFormat(Qt::PlainText);
    label->move(20, 24);
    auto *control = new Tamreler(&form);
    control->move(140, 16);
    form.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return control->isVisible(); }));

    const QImage face = control->grab().toImage();
    ASSERT_FALSE(face.isNull());
    QSet<QRgb> colours;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            colours.insert(face.pixel(x, y));
    EXPECT_GT(colours.size(), 4); // a drawn picture, not a blank square

    const QString shot = qEnvironmentVariable("FAX_SCREENSHOT");
    if (!shot.isEmpty()) {
        testsupport::spin(300);
        const QImage image = form.screen()->grabWindow(0).toImage();
        ASSERT_TRUE((image.isNull() ? form.grab().toImage() : image).save(shot));
    }
}
