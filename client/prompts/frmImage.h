#pragma once
// The image window: a modeless document window showing the picture file that the host names in
// "~SHOWIMAGE~" (gImagePath, gImageTop, gImageLeft, gImageWidth, gImageHeight), sized from the
// host's values or from the picture (ImageGeometry.h), keeping the picture filling the window when
// the user resizes it. The host gets no answer.
//
// The picture is read when the host asks: on the first show and on every later "~SHOWIMAGE~",
// also while the window is open; activating the window only centres it over the main window.
// A path that is no readable picture, or a picture that cannot be decoded, gets "Invalid Image
// path " and the path, and the window keeps what it showed. One instance, created on first use, until the
// user closes it. Closed, it hands the front to the window the user came from, as every document
// window does (DocumentActivation): the menu the host sent again meanwhile, the entry screen, or
// the terminal with its keyboard.

#include "DocumentWindows.h"

#include <QWidget>

class ImageView;
class QAction;
class QMdiSubWindow;

class frmImage : public QWidget, public DocumentMenuBar
{
    Q_OBJECT
public:
    // The dispatcher's show (the shared image strings are set): loads the window, or shows the
    // new picture in the open one, and activates it.
    static void ShowModeless();
    static frmImage *loaded();

    // Reads gImagePath and sizes the picture and the window.
    void ShowImage();

    ImageView *ledPicture = nullptr;
    QAction *mnuExit = nullptr;

    // The frame that the main window's document area shows this window in.
    QWidget *frame() const;

    // DocumentMenuBar
    QList<QAction *> MenuBarActions() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    frmImage();
    ~frmImage() override;

    void activated();
    void fitPicture();

    QMdiSubWindow *m_subWindow = nullptr;
    bool m_justLoaded = false;
    bool m_sized = true;

    static frmImage *s_instance;
};
