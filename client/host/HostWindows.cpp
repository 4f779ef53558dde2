// The logging stand-in for the windows that the host message channel drives.
#include "HostWindows.h"

// Defines the category that the header declares; every logged operation below goes out under it at
// info level, so the whole set can be filtered or silenced at once.
Q_LOGGING_CATEGORY(lcHostWindows, "veltrane.channel.windows")

// Until a window is plugged in, its operation only leaves a trace: the command word that asked
// for it stays recognised, and nothing pretends to be the window.

void HostWindows::LoadMenu(const QString &who) { qCInfo(lcHostWindows) << "no menu window: load" << who; }
void HostWindows::LayoutMenuForm() { qCInfo(lcHostWindows) << "no menu window: layout"; }
void HostWindows::BuildMenu() { qCInfo(lcHostWindows) << "no menu window: build"; }
void HostWindows::ShowMenu(const QString &who) { qCInfo(lcHostWindows) << "no menu window: show" << who; }
void HostWindows::HideMenu() { qCInfo(lcHostWindows) << "no menu window: hide"; }

void HostWindows::SetEntryFieldAccess(const QString &mode)
{
    qCInfo(lcHostWindows) << "no entry window: field access" << mode;
}
// The value is not logged; only the field number is. SelectEntryCombo below does the same.
void HostWindows::SetEntryText(int field, const QString &) { qCInfo(lcHostWindows) << "no entry window: text of" << field; }
void HostWindows::SelectEntryCombo(int field, const QString &)
{
    qCInfo(lcHostWindows) << "no entry window: combo" << field;
}
void HostWindows::FocusEntryField(int field) { qCInfo(lcHostWindows) << "no entry window: focus" << field; }

void HostWindows::ShowImage(const QString &) { qCInfo(lcHostWindows) << "no image window"; }
void HostWindows::ShowList(const QString &) { qCInfo(lcHostWindows) << "no list window"; }
void HostWindows::ShowPassword(const QString &) { qCInfo(lcHostWindows) << "no password window"; }
void HostWindows::ShowHelpText(const QString &) { qCInfo(lcHostWindows) << "no help-text window"; }

void HostWindows::ExportReport(const QString &command) { qCInfo(lcHostWindows) << "no export:" << command; }
// Answering false tells the caller that no viewer has taken over the capture lock, so the caller
// has to release the lock itself.
bool HostWindows::ShowReportViewer()
{
    qCInfo(lcHostWindows) << "no report viewer";
    return false;
}
// These three log nothing. AddReportLine answers true, so no line is ever reported as refused.
void HostWindows::ClearReportLines() {}
bool HostWindows::AddReportLine(const QString &) { return true; }
void HostWindows::SetBusyCursor(bool) {}

// The requested state is logged, so a lock and its later release can be paired in the log.
void HostWindows::SetCaptureLock(bool locked) { qCInfo(lcHostWindows) << "no terminal window: capture lock" << locked; }
void HostWindows::FocusTerminalWindow() { qCInfo(lcHostWindows) << "no terminal window: focus"; }
void HostWindows::FocusEmulator() { qCInfo(lcHostWindows) << "no emulator: focus"; }
