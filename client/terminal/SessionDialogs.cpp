// Installs the dialogs behind the terminal window's Options and Bookmarks menus.
#include "SessionDialogs.h"

#include "BookmarkRun.h"
#include "DocumentWindows.h"
#include "frmButtons.h"
#include "frmTerm.h"

void InstallSessionDialogs()
{
    DocumentWindowOps &ops = documentWindows();
    ops.ShowTerminalSettings = [] { frmTerm::ShowModal(); };
    ops.ShowCommandButtons = [] { frmButtons::ShowModal(); };
    ops.RunBookMark = [] { RunBookMark(); };
}
