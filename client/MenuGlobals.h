#pragma once
// Process-wide state of the client. Touched on the GUI thread only, so there are no locks.
//
// Host data is 8-bit: every QString here that holds host data uses only U+0000..U+00FF, one
// character per byte (Latin-1 at the socket and at files, nowhere else).

#include <QString>
#include <array>

// ---- delimiters and constants (set by Main) -------------------------------------------------
extern QString gAM;         // attribute mark, character 254
extern QString gVM;         // value mark, character 253
extern QString gSVM;        // sub-value mark, character 252
extern QString gFS;         // field separator of framed messages, character 250
extern QString gCR;         // character 13
extern QString gLF;         // character 10
extern QString gCRLF;       // 13 then 10
extern QString gHeaderMark; // character 182 and two blanks: bookmark header prefix
extern QString gMagic;      // frame character; character 0 until a session is opened

// ---- start-up and session -------------------------------------------------------------------
extern QString gReportFile;  // program directory + TEMPRPT.TXT
extern QString gAppTitle;    // "Veltrane GUI"
extern QString gCommandLine; // whole command line; emptied once its session is opened
extern QString gSettingsFile;
extern bool gLoginReady;
extern QString gSessionUser;
extern QString gSessionPassword; // typed at the host's prompt; never written, logged or shown
extern bool gConfirmExit;
extern bool gHostPrinting;

// ---- settings of the configuration file (one variable per key) ------------------------------
// [TELNET]
extern QString gHostName;
extern QString gPort;
extern QString gTermType; // "1".."5"
extern int gColumns;
extern int gRows;
extern int gLocalEcho;
extern int gPassThrough;
extern int gBufferRows;
extern int gKeyPad;
extern int gCursorKeys;
extern int gAutoSize;
extern int gForceOff;
extern int gQuickExit;
extern int gAllowPrint;
extern QString gPrintFontName;
extern double gPrintFontSize;
extern int gMagicCode;
// [MAINFORM] (twips; -1 = keep the window's own value)
extern int gMainTop;
extern int gMainLeft;
extern int gMainWidth;
extern int gMainHeight;
extern QString gMainCaption;
// [FONTS] (texts as in the file; empty = not set)
extern QString gFontName;
extern QString gFontSize;
extern QString gFontBold;
extern QString gFontItalic;
// [COLORS] (decimal colour numbers red + 256*green + 65536*blue; empty = not set)
extern QString gBackColor;
extern QString gForeColor;
extern QString gBoldColor;
// [BUTTONS]
extern std::array<QString, 16> gButtonCommand;
extern std::array<QString, 16> gButtonLabel;
// [LOGIN]
extern QString gLoginString;
extern QString gPwdString;
extern QString gUserId;
extern QString gPwd; // read only; never written, logged or shown
extern QString gConvUser;
extern QString gConvPwd;
extern QString gSingleSession;
extern QString gSendKeys;
// [EXPORT]
extern int gExportType;
extern std::array<QString, 10> gExpList;
extern QString gExportPath;
// [AUTOIP]
extern QString gAutoIP;
// [FUNCTION KEYS] (elements 1..16 used, addressed by the key number)
extern std::array<QString, 18> gFKey;
extern std::array<QString, 18> gShiftFKey;
// [FAX]
extern QString gFaxServer;
extern QString gFaxPrefix;
extern int gSendCover;

// ---- stream splitter ------------------------------------------------------------------------
extern int gFrameStart;      // 0 = no frame open
extern int gFrameEnd;
extern QString gFrameBuffer; // text of the last frame completed; empty while one is being collected
extern QString gHostReply;   // last completed host message, without frame characters

// ---- request state and results --------------------------------------------------------------
extern QString gRequestState;
extern QString gReadResult;
extern bool gReadFailed;
extern QString gReadError;
extern bool gOpenFailed;
extern QString gOpenError;
extern QString gCaseLabel;
extern QString gScreenRecord;
extern QString gOriginalRecord;
extern QString gCaseValue;

// ---- dispatcher hand-overs ------------------------------------------------------------------
extern QString gMenuName;
extern QString gMenuText;
extern QString gMenuCodes;
extern QString gShownMenuText;
extern QString gShownMenuCodes;
extern QString gMenuOption;
// Code of the option at (tab, list position), both counted from 0; rebuilt by every BuildMenu.
extern std::array<std::array<QString, 101>, 101> gMenuCommand;
extern QString gImagePath;
extern QString gImageTop;
extern QString gImageLeft;
extern QString gImageWidth;
extern QString gImageHeight;
extern bool gListFirstWord;
extern QString gListAnswer;
extern QString gCaptureExport;
extern QString gCaptureStrip;
extern std::array<QString, 21> gCaptureInfo;
extern QString gExportChoice;
extern QString gExportDir;
extern QString gHelpKey;
extern QString gLocatorId;
extern QString gLocatorLimiter;
extern QString gLocatorWord;

// ---- window instances -----------------------------------------------------------------------
extern int gTerminalLoaded;
extern int gMenuLoaded;
extern int gHelpLoaded;
extern bool gEntryScreenOpen;
extern bool gLogoffOnClose;
extern QString gActiveWindow; // "TELNET" or "MENU"

// ---- terminal selection saved at the last click ---------------------------------------------
extern QString gScreenText;
extern int gSelStart;  // 1-based
extern int gSelLength;

// ---- bookmarks ------------------------------------------------------------------------------
extern QString gBookmark;
extern int gBookmarkIndex;
extern QString gBookmarkSource;

// ---- entry screen working state -------------------------------------------------------------
extern QString gScreenId;
extern QString gDataFile;
extern QString gCaseProgram;
extern QString gLayoutRecord;
extern QString gFieldDefs;
extern QString gFieldNumbers;
extern QString gFieldKinds;
extern QString gFieldRoles;
extern int gFieldCount;
extern int gFirstKeyField;
extern QString gRecordKey;
extern QString gNewRecord;
extern QString gFileRecord;
extern int gCurrentField;
extern QString gFieldValue;
extern bool gFieldError;
extern QString gFieldCycle;

// Puts every value above back to its state before Main ran (tests call it between cases).
void ResetGlobals();

// Fills the delimiter constants (the first steps of Main); ResetGlobals leaves them empty.
void InitDelimiters();
