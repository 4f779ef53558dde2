#pragma once
// The main window as the windows below the program's top see it: the frame they open in and
// parent their dialogs to, its document area, its menu bar, its bar of command buttons and its
// geometry. The main window (client/app/mdiMain) is the one implementation and installs how it is
// found and made, so that the windows' libraries never include it. Like the main window itself,
// the frame is made on first use.

#include <QMainWindow>
#include <array>

class DocumentActivation;
class QFrame;
class QMdiArea;
class QPushButton;

class MainFrame : public QMainWindow
{
    Q_OBJECT
public:
    // The main window, made on first use.
    static MainFrame &instance();
    // Whether the main window has been made (and not yet destroyed).
    static bool exists();

    // Installed once by the main window's library, before any window asks.
    struct Access
    {
        MainFrame &(*instance)() = nullptr;
        bool (*exists)() = nullptr;
    };
    static void Install(Access access);

    QMdiArea *mdiArea = nullptr;
    QWidget *Picture1 = nullptr;
    QFrame *pnlButtons = nullptr;
    std::array<QPushButton *, 16> cmdButton{};

    // Which document window is active and in front (DocumentActivation.h); made with the frame.
    DocumentActivation &Activation() const { return *m_activation; }

    // The menu bar shows the active document window's menus when it has its own (DocumentMenuBar),
    // else the main window's own.
    virtual void UpdateMenuBar() = 0;

    // Geometry of the whole window in twips, as the session file stores it.
    virtual int TopTwips() const = 0;
    virtual int LeftTwips() const = 0;
    virtual int WidthTwips() const = 0;
    virtual int HeightTwips() const = 0;
    virtual void SetTopTwips(int twips) = 0;
    virtual void SetLeftTwips(int twips) = 0;
    virtual void SetWidthTwips(int twips) = 0;
    virtual void SetHeightTwips(int twips) = 0;

protected:
    MainFrame() = default;

    DocumentActivation *m_activation = nullptr;
};
