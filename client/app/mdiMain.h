#pragma once
// The main window: the frame in which the terminal window and every other document window open,
// with the bar of sixteen command buttons along its bottom edge and its own menu (Start, Exit).
// One shared instance, created on first use.
//
// Shut-down: closing the main window (Exit, the close box, the desktop's shut-down) asks "Exit the
// system?" first; then a connected session is logged off ("OFF" when ForceOff is 1 or the option
// menu is loaded, the connection closed otherwise) and the program ends once the terminal window
// has gone. After "OFF" the terminal window stays until the host closes the connection.

#include "MainFrame.h"

#include <optional>

class DocumentActivation;
class QAction;
class QFrame;
class QMdiArea;
class QMenu;
class QPushButton;

class mdiMain : public MainFrame
{
    Q_OBJECT
public:
    static mdiMain &instance();
    static bool exists();
    // Destroys the instance (the program's end, and tests between cases).
    static void unload();

    // Geometry of the whole window in twips, as the configuration file stores it: the outer frame
    // that the window manager draws. A geometry set before the window manager has framed the
    // window is applied again, frame and all, once the window is on the screen, and reads back as
    // it was set until then: what a save writes equals what was read when nothing moved.
    int TopTwips() const override;
    int LeftTwips() const override;
    int WidthTwips() const override;
    int HeightTwips() const override;
    void SetTopTwips(int twips) override;
    void SetLeftTwips(int twips) override;
    void SetWidthTwips(int twips) override;
    void SetHeightTwips(int twips) override;

    // mdiArea, Picture1, pnlButtons and cmdButton are the frame's (MainFrame).
    QMenu *mnuStart = nullptr;
    QAction *cmdStartTelnet = nullptr;
    QAction *mnuExit = nullptr;

    // The menu bar shows the active document window's menus when it has its own (DocumentMenuBar),
    // else Start and Exit.
    void UpdateMenuBar() override;


    // Button bar click.
    void cmdButton_Click(int index);
    // The Exit menu item.
    void mnuExit_Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    mdiMain();
    ~mdiMain() override;

    void layoutButtons();
    double twipsPerPixel() const;
    void focusTerminalIfActive();
    QRect wantedFrame() const;
    void setWantedFrame(const QRect &frame);
    void applyWantedFrame();

    // The outer geometry asked for, in pixels, while it waits for the window manager's frame.
    std::optional<QRect> m_wantedFrame;

    bool m_exitConfirmed = false; // the Exit item has asked already

    static mdiMain *s_instance;
};

// Logs the session off: when connected and ForceOff is 1 or the option menu is loaded, sends "OFF"
// and a carriage return (once per connection; asked again, the user may disconnect anyway);
// otherwise closes the connection. Nothing happens without a terminal window.
void Logoff();
