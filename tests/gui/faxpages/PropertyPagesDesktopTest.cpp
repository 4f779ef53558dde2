// The fax control's property pages as a developer uses them in a form designer: tabs chosen by
// mouse, the cover-page switch clicked, a field typed into, Apply and OK pressed; and the same in
// a Qt Designer form, opened from the control's task menu.
#include "RealDesktop.h"

#include "CoverPage.h"
#include "General.h"
#include "Tamreler.h"
#include "TamrelerPropertyDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#ifdef TAMREL_DESIGNER_PLUGIN
#include <QApplication>
#include <QDesignerComponents>
#include <QDesignerFormEditorInterface>
#include <QDesignerFormWindowInterface>
#include <QDesignerFormWindowManagerInterface>
#include <QDesignerIntegration>
#include <QDesignerObjectInspectorInterface>
#include <QDesignerPropertyEditorInterface>
#include <QDesignerWidgetBoxInterface>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#endif

TEST(PropertyPagesDesktop, CoverPageEditedByMouseAndKeyboard)
{
    REQUIRE_REAL_DESKTOP();
    Tamreler control;
    control.InitProperties();
    control.setProperty("ServerName", "faxserver");
    TamrelerPropertyDialog dialog({&control});
    dialog.resize(620, 560);
    ASSERT_TRUE(desktop::ShowActive(&dialog));
    desktop::Screenshot(QStringLiteral("fax-pages-general"));

    QTabBar *tabs = dialog.Tabs()->tabBar();
    desktop::Click(tabs, tabs->tabRect(1).center());
    ASSERT_EQ(dialog.Tabs()->currentIndex(), 1);
    auto *cover = static_cast<CoverPage *>(dialog.Page(1));
    EXPECT_FALSE(cover->fraCoverPageInfo->isEnabled());

    // On its box, where a user clicks (the widget is wider than its box and label).
    desktop::Click(cover->chkSendCoverPage, QPoint(8, cover->chkSendCoverPage->height() / 2));
    EXPECT_TRUE(cover->fraCoverPageInfo->isEnabled());
    desktop::Click(cover->txtCoverSubject);
    desktop::Type(QStringLiteral("March invoices"));
    desktop::Screenshot(QStringLiteral("fax-pages-cover"));
    desktop::Click(dialog.Buttons()->button(QDialogButtonBox::Apply));
    EXPECT_EQ(control.property("SendCoverPage").toString(), "Yes");
    EXPECT_EQ(control.property("CoverSubject").toString(), "March invoices");

    desktop::Click(tabs, tabs->tabRect(0).center());
    auto *general = static_cast<General *>(dialog.Page(0));
    EXPECT_EQ(general->txtServerName->text(), "faxserver");
    desktop::Click(general->txtFaxNumberTo);
    desktop::Type(QStringLiteral("5550100"));
    desktop::Keys(QStringLiteral("Return")); // the default button: OK
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(control.property("FaxNumberTo").toString(), "5550100");
}

#ifdef TAMREL_DESIGNER_PLUGIN
namespace {

// Qt Designer's form editor as Designer's own workbench sets it up, with the plugins found where
// Designer looks for them (the plugin folder's "designer" subfolder).
struct DesignerSession
{
    QDesignerFormEditorInterface *core = nullptr;
    std::unique_ptr<QWidget> tools = std::make_unique<QWidget>();

    DesignerSession()
    {
        QCoreApplication::addLibraryPath(
            QFileInfo(QStringLiteral(TAMREL_DESIGNER_PLUGIN)).absoluteDir().absolutePath() +
            QStringLiteral("/.."));
        core = QDesignerComponents::createFormEditor(nullptr);
        QDesignerComponents::initializeResources();
        QDesignerComponents::initializePlugins(core);
        core->setWidgetBox(QDesignerComponents::createWidgetBox(core, tools.get()));
        core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core, tools.get()));
        core->setObjectInspector(QDesignerComponents::createObjectInspector(core, tools.get()));
        new QDesignerIntegration(core, tools.get());
    }
    // The tool windows go before the form editor they work on.
    ~DesignerSession()
    {
        tools.reset();
        delete core;
    }
};

// A saved form that holds the control.
const char kFaxForm[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>FaxForm</class>
 <widget class="QWidget" name="FaxForm">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>200</height></rect></property>
  <widget class="Tamreler" name="Tamreler1">
   <property name="geometry"><rect><x>60</x><y>50</y><width>35</width><height>35</height></rect></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>Tamreler</class><extends>QWidget</extends><header>Tamreler.h</header></customwidget>
 </customwidgets>
 <resources/>
 <connections/>
</ui>
)";

// The string value that the form, as Designer saves it, holds for a property of the control.
QString SavedProperty(QDesignerFormWindowInterface *form, const QString &name)
{
    QDomDocument doc;
    if (!doc.setContent(form->contents()))
        return QStringLiteral("<unreadable form>");
    const QDomNodeList props = doc.elementsByTagName(QStringLiteral("property"));
    for (int i = 0; i < props.size(); ++i) {
        const QDomElement p = props.at(i).toElement();
        if (p.attribute(QStringLiteral("name")) == name &&
            p.parentNode().toElement().attribute(QStringLiteral("class")) == QLatin1String("Tamreler"))
            return p.text();
    }
    return QString();
}

// Right-clicks the control in its form and chooses "Property Pages..." from the task menu.
void OpenPropertyPages(Tamreler *control)
{
    auto *timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        desktop::Settle(100);
        for (QAction *a : menu->actions())
            if (a->text() == QLatin1String("Property Pages...")) {
                desktop::Click(menu, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no Property Pages... in the task menu";
        menu->close();
    });
    timer->start();
    desktop::Click(control, QPoint(-1, -1), 3);
}

} // namespace

TEST(PropertyPagesInDesigner, OkAndApplyWriteTheEditsIntoTheFormAndUntouchedPagesChangeNothing)
{
    REQUIRE_REAL_DESKTOP();
    DesignerSession designer;
    // The form editor in a window of its own, as Designer's workbench holds it.
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("FaxForm.ui - Qt Designer"));
    auto *layout = new QVBoxLayout(window.get());
    QDesignerFormWindowInterface *form = designer.core->formWindowManager()->createFormWindow(window.get());
    layout->addWidget(form);
    ASSERT_TRUE(form->setContents(QString::fromUtf8(kFaxForm)));
    form->setDirty(false);
    designer.core->formWindowManager()->setActiveFormWindow(form);
    window->resize(420, 300);
    ASSERT_TRUE(desktop::ShowActive(window.get()));
    Tamreler *control = form->mainContainer()->findChild<Tamreler *>();
    ASSERT_NE(control, nullptr) << "the plugin did not create the control";
    ASSERT_TRUE(desktop::WaitExposed(control));
    desktop::Screenshot(QStringLiteral("fax-designer-form"));

    // Opened and closed with OK, untouched: nothing applied, the form unchanged.
    bool applyOffered = true, pagesSeen = false;
    desktop::WhenModal<TamrelerPropertyDialog>([&](TamrelerPropertyDialog *d) {
        pagesSeen = true;
        applyOffered = d->Buttons()->button(QDialogButtonBox::Apply)->isEnabled();
        desktop::Click(d->Buttons()->button(QDialogButtonBox::Ok));
    });
    OpenPropertyPages(control);
    ASSERT_TRUE(desktop::WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(pagesSeen);
    EXPECT_FALSE(applyOffered) << "the pages count as changed before any edit";
    EXPECT_FALSE(form->isDirty()) << "OK on untouched pages changed the form";

    // An edit applied with Apply, another on the cover page with OK: each lands in the form once.
    desktop::WhenModal<TamrelerPropertyDialog>([&](TamrelerPropertyDialog *d) {
        auto *general = static_cast<General *>(d->Page(0));
        desktop::Click(general->txtServerName);
        desktop::Keys(QStringLiteral("ctrl+a"));
        desktop::Type(QStringLiteral("faxhost"));
        desktop::Click(d->Buttons()->button(QDialogButtonBox::Apply));
        desktop::Screenshot(QStringLiteral("fax-designer-pages"));
        QTabBar *tabs = d->Tabs()->tabBar();
        desktop::Click(tabs, tabs->tabRect(1).center());
        auto *cover = static_cast<CoverPage *>(d->Page(1));
        desktop::Click(cover->chkSendCoverPage, QPoint(8, cover->chkSendCoverPage->height() / 2));
        desktop::Click(cover->txtCoverSubject);
        desktop::Type(QStringLiteral("March invoices"));
        desktop::Click(d->Buttons()->button(QDialogButtonBox::Ok));
    });
    OpenPropertyPages(control);
    ASSERT_TRUE(desktop::WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(form->isDirty());
    EXPECT_EQ(control->property("ServerName").toString(), "faxhost");
    EXPECT_EQ(SavedProperty(form, QStringLiteral("ServerName")), "faxhost");
    EXPECT_EQ(SavedProperty(form, QStringLiteral("SendCoverPage")), "Yes");
    EXPECT_EQ(SavedProperty(form, QStringLiteral("CoverSubject")), "March invoices");
}
#endif
