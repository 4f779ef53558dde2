// The image window opened by the host's "~SHOWIMAGE~".
#include "frmImage.h"

#include "ImageGeometry.h"
#include "ImageView.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "ProgramLogo.h"
#include "UiServices.h"
#include "Utilities.h"
#include "WindowTwips.h"

#include <QIcon>

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cmath>

// The one open image window. closeEvent and the destructor clear it, so the next ShowModeless
// builds a new one.
frmImage *frmImage::s_instance = nullptr;

frmImage *frmImage::loaded()
{
    return s_instance;
}

void frmImage::ShowModeless()
{
    // First show: the picture is read and the frame sized before the subwindow appears.
    // activated() is also called directly, so the centring does not rest on the document area's
    // signal.
    if (!s_instance) {
        s_instance = new frmImage;
        s_instance->ShowImage();
        s_instance->m_subWindow->show();
        MainFrame::instance().mdiArea->setActiveSubWindow(s_instance->m_subWindow);
        s_instance->activated();
        return;
    }
    frmImage *w = s_instance;
    w->m_subWindow->show();
    // An already active subwindow sends no new activation signal, so activated() is called by
    // hand; otherwise the signal connected in the constructor calls it.
    if (MainFrame::instance().mdiArea->activeSubWindow() != w->m_subWindow)
        MainFrame::instance().mdiArea->setActiveSubWindow(w->m_subWindow);
    else
        w->activated();
    // The host asked: the new picture, at the host's place when it gave one.
    if (frmImage::loaded() == w)
        w->ShowImage();
}

frmImage::frmImage()
{
    setObjectName(QStringLiteral("frmImage"));
    setWindowIcon(QIcon(ProgramLogo()));
    setWindowTitle(tr("Image Display"));
    ledPicture = new ImageView(this);
    mnuExit = new QAction(tr("&Exit"), this);
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, [this] {
        if (m_subWindow)
            m_subWindow->close();
    });

    // The subwindow exists from construction on; frame(), activated() and ShowImage's sizing all
    // work on it.
    m_subWindow = MainFrame::instance().mdiArea->addSubWindow(this);
    m_subWindow->setObjectName(QStringLiteral("frmImageFrame"));
    // Each activation by the document area, a user's click included, centres the window over the
    // main window.
    connect(MainFrame::instance().mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (w && w == m_subWindow)
            activated();
    });
    // Load.
    m_justLoaded = true;
}

frmImage::~frmImage()
{
    // Checks the pointer so that it is cleared only while it still names this window.
    if (s_instance == this)
        s_instance = nullptr;
}

QWidget *frmImage::frame() const
{
    return m_subWindow;
}

QList<QAction *> frmImage::MenuBarActions() const
{
    return {mnuExit};
}

// Every activation centres the window over the main window; the first one after loading is the
// end of the first show.
void frmImage::activated()
{
    // Without a main window there is nothing to centre over, and m_justLoaded stays set.
    if (!MainFrame::exists())
        return;
    CenterForm(&MainFrame::instance(), m_subWindow);
    m_justLoaded = false;
}

void frmImage::ShowImage()
{
    const QString path = gImagePath;
    // A picture that cannot be decoded is refused as an unreadable path is, before anything of
    // the window changes: the window never shows one picture under another's caption.
    if (!ledPicture->Describe(path) || !ledPicture->Load(path)) {
        services::MsgBox(QStringLiteral("Invalid Image path ") + path);
        return;
    }
    // PlaceImage answers in twips, so each size is divided by twips per pixel before use: 3000
    // twips at 15 is 200 pixels.
    const double tpp = TwipsPerPixel(this);
    const ImagePlacement p =
        PlaceImage(gImageTop, gImageLeft, gImageWidth, gImageHeight,
                   QSize(ledPicture->DescribedWidth(), ledPicture->DescribedHeight()), tpp, tpp);
    ledPicture->setGeometry(0, 0, int(std::lround(p.pictureWidth / tpp)),
                            int(std::lround(p.pictureHeight / tpp)));
    TwipBox box = FrameTwips(m_subWindow);
    // Top and left are optional; without them the frame keeps its place and only its size changes.
    if (p.top)
        box.top = *p.top;
    if (p.left)
        box.left = *p.left;
    box.width = p.windowWidth;
    box.height = p.windowHeight;
    // m_sized is off while the frame is set, so the resize events this causes do not run
    // fitPicture over the host's picture size; it is back on for the user's later resizes.
    m_sized = false;
    SetFrameTwips(m_subWindow, box);
    m_sized = true;
    ledPicture->Scale(p.pictureWidth / tpp, p.pictureHeight / tpp);
    ledPicture->Refresh();
    setWindowTitle(QStringLiteral("Image Display - ") + path);
}

void frmImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_sized)
        fitPicture();
}

void frmImage::fitPicture()
{
    const TwipBox box = FrameTwips(m_subWindow);
    // The picture size is derived from the frame's size in twips; with no result, the picture is
    // left as it is.
    const std::optional<QSize> picture = PictureSizeInWindow(box.width, box.height);
    if (!picture)
        return;
    const double tpp = TwipsPerPixel(this);
    const int w = int(std::lround(picture->width() / tpp)), h = int(std::lround(picture->height() / tpp));
    ledPicture->setGeometry(0, 0, w, h);
    // Only a loaded picture is rescaled; until then, just the view's geometry follows the window.
    if (ledPicture->HasPicture()) {
        ledPicture->Scale(w, h);
        ledPicture->Refresh();
    }
}

void frmImage::closeEvent(QCloseEvent *event)
{
    // Always accepted, since the window owes the host no answer. s_instance is cleared at once, so
    // a new "~SHOWIMAGE~" builds a new window.
    event->accept();
    if (s_instance == this)
        s_instance = nullptr;
}
