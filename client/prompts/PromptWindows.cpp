// The prompt windows installed for the host message dispatcher.
#include "PromptWindows.h"

#include "DocumentWindows.h"
#include "frmHelpText.h"
#include "frmImage.h"
#include "frmList.h"
#include "frmPassword.h"

// The picture comes from the shared image strings that are set before this call, so the message
// text goes unused.
void PromptWindows::ShowImage(const QString &) { frmImage::ShowModeless(); }
void PromptWindows::ShowList(const QString &message) { frmList::ShowModal(message); }
void PromptWindows::ShowPassword(const QString &message) { frmPassword::ShowModal(message); }
void PromptWindows::ShowHelpText(const QString &message) { frmHelpText::ShowModeless(message); }

void InstallPromptWindows()
{
    // Static, so the pointer handed to documentWindows() stays valid for the whole run of the
    // program.
    static PromptWindows windows;
    documentWindows().PromptWindows = &windows;
    documentWindows().UnloadHelpText = [] { frmHelpText::Unload(); };
}
