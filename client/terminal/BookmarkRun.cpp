// Running a bookmark chosen from the bookmark list, where the list was opened.
#include "BookmarkRun.h"

#include "DocumentWindows.h"
#include "HostRequests.h"
#include "HostStates.h"
#include "MenuGlobals.h"
#include "TelnetControl.h"
#include "UiServices.h"
#include "frmBookMark.h"
#include "frmTelnet.h"
#include "MainFrame.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBookmarks, "veltrane.session.bookmarks")

void RunBookMark()
{
    gBookmark.clear();
    {
        frmBookMark dialog(MainFrame::exists() ? &MainFrame::instance() : nullptr);
        dialog.exec();
    }
    RunChosenBookmark();
}

void RunChosenBookmark()
{
    if (gBookmark.isEmpty())
        return;
    // The request state and gMenuOption belong to the request that waits: the host's answer to
    // it must find them as that request left them, and nothing of the bookmark may reach the host.
    if (const QString busy = RequestPendingReason(); !busy.isEmpty()) {
        qCInfo(lcBookmarks) << "bookmark" << gBookmark << "not run:" << busy;
        services::MsgBox(QStringLiteral("The option \"%1\" was not run. %2").arg(gBookmark, busy));
        return;
    }
    gRequestState = hoststate::RunOption;
    gMenuOption = gBookmark;
    if (gBookmarkSource == QLatin1String("TELNET")) {
        if (frmTelnet::isLoaded())
            frmTelnet::instance().TELNET1->Send(gMenuOption + QChar(13), false, 0);
        else
            qCInfo(lcBookmarks) << "no terminal window to type the bookmark into";
        return;
    }
    RunDocumentOp(documentWindows().RunMenuOption, "Running a menu option");
}
