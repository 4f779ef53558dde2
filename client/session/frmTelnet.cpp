/*
 * Keeps the single terminal window. instance() creates it on first use, and the constructor builds
 * the Telnet connection (through the installed factory when one is set) and the emulator, then
 * places itself in the main window's document area as a sub-window that fills it. unloadNow clears
 * the shared pointer and gTerminalLoaded before deleting; it deletes the sub-window, which owns
 * this widget, so the widget goes too. resizeEvent keeps the emulator covering the whole widget.
 */
#include "frmTelnet.h"

#include "MenuGlobals.h"
#include "TelnetControl.h"
#include "VT.h"
#include "mdiMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

frmTelnet *frmTelnet::s_instance = nullptr;

namespace {
// A function-local static, so the factory exists on first use whatever the order in which statics
// are set up.
frmTelnet::TelnetFactory &factory()
{
    static frmTelnet::TelnetFactory f;
    return f;
}
} // namespace

frmTelnet &frmTelnet::instance()
{
    if (!s_instance)
        s_instance = new frmTelnet;
    return *s_instance;
}

bool frmTelnet::isLoaded() { return s_instance != nullptr; }

void frmTelnet::unloadNow()
{
    // Clearing s_instance before the delete makes the destructor's check fail, so isLoaded() is
    // already false while the window is being torn down.
    frmTelnet *t = s_instance;
    s_instance = nullptr;
    gTerminalLoaded = 0;
    if (!t)
        return;
    if (t->m_subWindow)
        delete t->m_subWindow; // owns the window
    else
        delete t;
}

void frmTelnet::setTelnetFactory(TelnetFactory f) { factory() = std::move(f); }

frmTelnet::frmTelnet()
{
    setObjectName(QStringLiteral("frmTelnet"));
    setWindowTitle(QStringLiteral("Veltrane"));
    // An empty std::function tests false, so the real TelnetControl is built.
    TELNET1 = factory() ? factory()(this) : new TelnetControl(this);
    TELNET1->setObjectName(QStringLiteral("TELNET1"));

    VT2201 = new VT(this);
    VT2201->setObjectName(QStringLiteral("VT2201"));

    mdiMain &main = mdiMain::instance();
    m_subWindow = main.mdiArea->addSubWindow(this);
    // With delete-on-close off, closing the sub-window does not destroy it behind s_instance.
    m_subWindow->setAttribute(Qt::WA_DeleteOnClose, false);

    // Load: fill the document area (which already lies above the button panel).
    const QSize area = main.mdiArea->viewport()->size();
    // qMax(1, ...) keeps the geometry valid before the viewport has a size; a 0x0 area gives 1x1.
    m_subWindow->setGeometry(0, 0, qMax(1, area.width()), qMax(1, area.height()));
    VT2201->setGeometry(rect());
    gLogoffOnClose = true;
    gTerminalLoaded = 1;
}

frmTelnet::~frmTelnet()
{
    // Only the registered instance resets the shared state, so deleting some other instance leaves
    // it alone.
    if (s_instance == this) {
        s_instance = nullptr;
        gTerminalLoaded = 0;
    }
}

void frmTelnet::ShowModeless()
{
    m_subWindow->show();
    show();
}

void frmTelnet::FocusTerminal()
{
    if (VT2201 && VT2201->isEnabled() && VT2201->isVisible())
        VT2201->setFocus();
}

void frmTelnet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (VT2201)
        VT2201->setGeometry(rect());
}
