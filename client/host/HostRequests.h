#pragma once
// Framed requests to the host and the waits for their replies (module DBRoutines), plus the
// menu-option request line of MenuRoutines.
//
// Request line: gMagic, the request word, then gFS and the field for each field (an empty field
// still takes its separator), gMagic, and one CR after it. Nothing is escaped, so a field that
// holds gMagic or gFS cannot travel; names (file names, keys, screen ids, labels, modes) may not
// hold a mark, CR or LF either. No field may hold a character above U+00FF.
//
// Every request goes through HostChannel::Active(). A requester returns true when the host
// answered and the answer was no error; false otherwise:
//  - refused before anything is sent, with a message box: a field that cannot be framed, a
//    record or case-logic line over the length limit, another request still waiting for its
//    answer (its request state is set, or a requester is inside its wait), the log-on
//    automation ("Login", "Password", "SendKeys") or a capture owning the request state;
//  - no channel or no connection: fails at once, no box (RequestFailure() says why);
//  - an error reply: the reply path has shown it (reads and opens leave it to the caller:
//    gReadError, gOpenError);
//  - the connection closes or the program quits during the wait: the wait ends, the request
//    state is emptied, no box.
// A leftover "ReturnCase" or "ReturnAns" is no pending request: a new request replaces it.
// A requester takes its results (gRead*, gOpen*, the case-logic variables) as soon as its wait sees
// the answer and puts them back when it returns, so a request refused in between cannot replace them.
// Waits are local event loops (HostChannel::WaitForReply); the user interface stays live.

#include <QString>

// Why the last requester that failed failed; "" after a success.
const QString &RequestFailure();

// A requester is inside its wait, or the request state belongs to a pending request, the log-on
// automation or a capture: a new request would be refused. "RunOption" is pending only while the
// menu-option request that set it has not been answered; left behind by a bookmark typed into the
// terminal, it is a state the next reply acts on, and requests go out.
bool RequestPending();
// The option code of the menu-option request that the host has not answered yet, or "".
QString UnansweredMenuOption();
// Why a new request would be refused now, as a sentence for the user, or "".
QString RequestPendingReason();

// READ file key; state "ReadRecord". gReadResult, gReadFailed and gReadError are cleared before
// sending and hold the answer afterwards; any failure leaves gReadFailed True with a text in
// gReadError and gReadResult empty.
bool ReadRecord(const QString &file, const QString &key);

// The last ReadRecord (or SendFieldDefinitions) ended on the host's answer, "~ERRORMSG~" included;
// false when it was refused, not sent, or its wait ended without an answer (RequestFailure() says
// why): such a failure says nothing about the record.
bool ReadAnswered();

// WRITE file key record lockFile; state "WriteRecord". A record longer than 4000 characters is
// refused with "need to handle input > 4096". "~WRITERROR~" or "~ERRORMSG~" is a failure.
bool WriteRecord(const QString &file, const QString &key, const QString &record, const QString &lockFile);

// DELETE file key lockFile; state "DeleteRecord". "~DELETERROR~" or "~ERRORMSG~" is a failure.
bool DeleteRecord(const QString &file, const QString &key, const QString &lockFile);

// LOCK gScreenId file key mode ("L" lock, "U" unlock); state "LockRecord". "~ERRORMSG~" (the
// record is locked by another session, ...) is a failure.
bool LockRecord(const QString &file, const QString &key, const QString &mode);

// WRITEHELP gHelpKey text width separator; state "WriteHelpText". Only "OK" is a success.
bool WriteHelpText(const QString &text, int width, const QString &separator);

// CASELOGIC gScreenId fieldNumber gCaseProgram gCaseLabel gScreenRecord gOriginalRecord
// gCaseValue; sets no state and waits for the host's "~CASELOGIC~" (state "ReturnCase"), then
// empties the state. A line longer than 4000 characters (frame characters counted, the CR not)
// is refused with "need to handle input > 4096". On success the four exchange variables hold
// the host's answer; on any failure ("~ERRORMSG~" while waiting, a refusal, a closed
// connection) they keep what the caller put in them.
bool SendCaseLogic(const QString &fieldNumber);

// OPENALLFILES dataFile programFile fileList; state "OpenAllFiles". gOpenFailed and gOpenError
// are cleared before sending; "~OPENERROR~" (or "~ERRORMSG~") sets them and is a failure.
// fileList may hold marks (the names of the list).
bool OpenAllFiles(const QString &dataFile, const QString &programFile, const QString &fileList);

// SYBPARM fieldDefinitions; state "ReadRecord": the answer arrives like a read, in gReadResult.
bool SendFieldDefinitions(const QString &fieldDefinitions);

// READHELP key program, SYLIST listName, SYLOCATR locator word limiter: sent without a state
// and without a wait; the host answers with its help-text and list commands. RequestHelp sends
// nothing while a help-text window is loaded (gHelpLoaded): help commands are off meanwhile; nor
// while its last READHELP is unanswered on the active connection (it says so).
bool RequestHelp(const QString &key, const QString &program);
bool RequestList(const QString &listName);
bool RequestLocator(const QString &locator, const QString &word, const QString &limiter);

// The complete READ line (frame characters and the final CR) for file, key and flag, not sent;
// "" when a field cannot be framed.
QString BuildReadRequest(const QString &file, const QString &key, const QString &flag);

// The menu-option request: state "RunOption", then BuildReadRequest("MENUS", gMenuOption, "E")
// is sent; no wait (the dispatcher answers the reply with the option code).
bool SendMenuOptionRequest();
