#pragma once
// The main window: the frame in which the terminal window and every other document window open,
// with the bar of sixteen command buttons along its bottom edge and its own menu (Start, Exit).
// One shared instance, created on first use.

#include <QMainWindow>
#include <array>

class QAction;
class QFrame;
class QMdiArea;
class QMenu;
class QPushButton;

class mdiMain : public QMainWindow
{
    Q_OBJECT
public:
    static mdiMain &instance();
    static bool exists();
    // Destroys the instance (the program's end, and tests between cases).
    static void unload();

    // Geometry of the whole window in twips, as the configuration file stores it.
    int TopTwips() const;
    int LeftTwips() const;
    int WidthTwips() const;
    int HeightTwips() const;
    void SetTopTwips(int twips);
    void SetLeftTwips(int twips);
    void SetWidthTwips(int twips);
    void SetHeightTwips(int twips);

    QMdiArea *mdiArea = nullptr;
    QWidget *Picture1 = nullptr;
    QFrame *pnlButtons = nullptr;
    std::array<QPushButton *, 16> cmdButton{};
    QMenu *mnuStart = nullptr;
    QAction *cmdStartTelnet = nullptr;
    QAction *mnuExit = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    mdiMain();
    ~mdiMain() override;

    void layoutButtons();
    double twipsPerPixel() const;

    static mdiMain *s_instance;
};
