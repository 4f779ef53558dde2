// How the windows' libraries reach the main window without including it.
#include "MainFrame.h"

namespace {
MainFrame::Access &access()
{
    static MainFrame::Access a;
    return a;
}
} // namespace

void MainFrame::Install(Access a)
{
    access() = a;
}

MainFrame &MainFrame::instance()
{
    Q_ASSERT(access().instance);
    return access().instance();
}

bool MainFrame::exists()
{
    return access().exists && access().exists();
}
