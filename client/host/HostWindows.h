#pragma once
// What the host message channel does to windows that it does not own: the option menu, the
// entry screen, the list, password, help-text, image and report windows, the export, the
// terminal window with its emulator and Bookmarks menu, and the main window's button panel.
//
// The dispatcher decides *when* each operation runs; the windows decide *how*. A window that
// reads a host message when it loads is handed the copy of the message that opened it (never
// gHostReply, which a nested dispatch may already have replaced).
//
// HostWindows itself is the stand-in used until a window exists: every operation is recognised,
// logged under "veltrane.channel.windows", and does nothing else. Window owners derive from it
// and override what they provide; the terminal window installs the result on its channel.

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcHostWindows)

class HostWindows
{
public:
    virtual ~HostWindows() = default;

    // ---- option menu (frmSubMenu) ------------------------------------------------------------
    // First show of the menu window, modeless: loading it builds the tabs from gMenuText and
    // gMenuCodes; who is the caption of its label lblWho.
    virtual void LoadMenu(const QString &who);
    virtual void LayoutMenuForm();
    virtual void BuildMenu();
    // The loaded menu window is shown (modeless), lblWho set to who, and given the focus.
    virtual void ShowMenu(const QString &who);
    // Hides the menu window if it is loaded.
    virtual void HideMenu();

    // ---- entry screen (frmEntry) -------------------------------------------------------------
    virtual void SetEntryFieldAccess(const QString &mode);
    virtual void SetEntryText(int field, const QString &value);
    // Clears the selection of cboEntry(field), then selects the first entry equal to value;
    // none equal leaves it without a selection.
    virtual void SelectEntryCombo(int field, const QString &value);
    virtual void FocusEntryField(int field);

    // ---- host-opened windows (each gets the message that opened it) --------------------------
    virtual void ShowImage(const QString &message);    // modeless
    virtual void ShowList(const QString &message);     // modal: returns once it has closed
    virtual void ShowPassword(const QString &message); // modal: returns once it has closed
    virtual void ShowHelpText(const QString &message); // modeless

    // ---- captured report -----------------------------------------------------------------------
    virtual void ExportReport(const QString &command);
    // Shows the viewer modeless. true: it is open and releases the capture lock when it is closed;
    // false (no viewer): the caller releases it.
    virtual bool ShowReportViewer();
    virtual void ClearReportLines();
    // One line of TEMPRPT.TXT as one item of txtReport; false when it could not be added.
    virtual bool AddReportLine(const QString &line);
    virtual void SetBusyCursor(bool busy);

    // ---- terminal window and main window -----------------------------------------------------
    // frmTelnet, the button panel pnlButtons of mdiMain and the Bookmarks menu mnuBookMarks,
    // together: disabled for the length of a capture.
    virtual void SetCaptureLock(bool locked);
    virtual void FocusTerminalWindow(); // frmTelnet
    virtual void FocusEmulator();       // VT2201
};
