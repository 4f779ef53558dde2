#pragma once
// Running an option of the host's menu: either a graphical entry screen built from host records
// or a host program that the host runs in the terminal (the option's DICTIONARY item decides),
// and the opening of an entry screen up to the showing of the entry window.
//
// RunMenuOption runs gMenuOption, also in the request state "RunOption" that a bookmark typed
// into the terminal leaves behind. While another request to the host is still waiting for its
// answer (the menu-option request of the last option included, until the host has answered it),
// or the log-on or a capture owns the request state, it runs nothing and says so in a message box:
// a second click or Enter on an option does not start a second exchange. It also refuses, with a
// message, an option code that cannot travel in a request.
//
// OpenEntryScreen opens the screen named by gScreenId with gDataFile and gCaseProgram set. It
// reads the layout record (SCREEN), the file list (the "!" item of the screen's dictionary; a
// missing one is an empty list), opens the files (OPENALLFILES), reads the field definitions
// (the "*" item) and has the host complete them (SYBPARM). Each failure stops the opening with
// the host's text in a message box; nothing is shown then and an open entry window keeps its
// screen: the records of the new screen reach gLayoutRecord and gFieldDefs, and the old window is
// closed, only after every request has succeeded. An entry window that holds a record is not
// replaced: the opening is refused with a message before any request is sent.

#include <QString>
#include <functional>

// Names built from a screen id: P = its first two characters, S = its characters from the fourth
// on (the third is not used).
struct ScreenNames
{
    QString dictionaryFile; // "DICT BP" P
    QString fileListKey;    // P "!" S
    QString fieldDefKey;    // P "*" S
    QString programFile;    // "BP" P: the second field of OPENALLFILES
};
ScreenNames ScreenNamesOf(const QString &screenId);

// The entry window frmEntry as the opening needs it; the entry window's library installs these.
// Left empty, the opening logs and goes no further.
struct EntryScreenOps
{
    // Unloads the open entry window by its own rules; false when it stayed loaded.
    std::function<bool()> Close;
    // Loads frmEntry from gLayoutRecord and gFieldDefs and shows it, modeless.
    std::function<void()> Show;
    // Gives the open entry window the option menu's place.
    std::function<void()> Place;
    // The open entry window is working on a record and would refuse to unload.
    std::function<bool()> HoldsRecord;
};
EntryScreenOps &entryScreen();

// True when the open entry window is working on a record, which it would not give up by
// unloading (asked of the window when it says; else: a record key has been accepted).
bool EntryScreenHoldsRecord();

void RunMenuOption();

// True when the entry window was shown.
bool OpenEntryScreen();
