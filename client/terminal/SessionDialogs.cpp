#include "SessionDialogs.h"

#include "DocumentWindows.h"
#include "MenuRoutines.h"
#include "frmButtons.h"
#include "frmTerm.h"

void InstallSessionDialogs()
{
    DocumentWindowOps &ops = documentWindows();
    ops.ShowTerminalSettings = [] { frmTerm::ShowModal(); };
    ops.ShowCommandButtons = [] { frmButtons::ShowModal(); };
    ops.RunBookMark = [] { RunBookMark(); };
}
