#pragma once
// The terminal window: a document window of the main window holding the emulator VT2201 and the
// Telnet connection TELNET1. One shared instance, created on first use and released when the
// session ends; gTerminalLoaded tells whether it is loaded.

#include <QWidget>
#include <functional>

class QMdiSubWindow;
class TelnetControl;
class VT;

class frmTelnet : public QWidget
{
    Q_OBJECT
public:
    static frmTelnet &instance();
    static bool isLoaded();
    // Releases the instance now (not from inside one of its own events).
    static void unloadNow();

    // Makes the connections of new instances (tests put a recording fake in place); an empty
    // function puts the real Telnet control back.
    using TelnetFactory = std::function<TelnetControl *(QObject *parent)>;
    static void setTelnetFactory(TelnetFactory factory);

    // Shows the window modeless inside the main window.
    void ShowModeless();
    void FocusTerminal();

    TelnetControl *TELNET1 = nullptr;
    VT *VT2201 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    frmTelnet();
    ~frmTelnet() override;

    QMdiSubWindow *m_subWindow = nullptr;

    static frmTelnet *s_instance;
};
