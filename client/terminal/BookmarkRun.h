#pragma once
// Running a bookmark: the user picks one from the bookmark list (frmBookMark, modal), and it runs
// where the list was opened (gBookmarkSource): from the terminal window ("TELNET") it is typed to
// the host, the code and a carriage return in one send; from the option menu ("MENU") it runs as
// a menu option (the installed RunMenuOption). Either way the request state becomes "RunOption"
// with gMenuOption the bookmark, as the host's answer expects. Choosing nothing changes nothing.
// While another request waits for the host's answer (or the log-on or a capture owns the request
// state), a chosen bookmark is refused with a message and changes nothing: the waiting request
// finishes as if the list had not been opened.

void RunBookMark();

// The second half, once gBookmark holds the choice ("" = nothing chosen).
void RunChosenBookmark();
