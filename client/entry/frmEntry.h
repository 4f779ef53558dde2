#pragma once
// The entry window: a host program's data-entry screen, drawn from the screen's layout record
// (prompt labels) and field-definition record (text boxes and combo boxes) on the character grid.
// One exists at a time. Building it fills the field lists of the working state (gFieldNumbers,
// gFieldKinds, gFieldRoles, gFieldCount, gFirstKeyField) and sets gEntryScreenOpen; a build that
// stops on a broken definition shows why and closes the half-built window, so no entry screen is
// then open.
//
// The window is the field view of the field engine (EntryFieldEngine) and the command view of the
// record commands (EntryRecordCommands) and the field cycle (EntryFieldCycle): they do the rules,
// the window only holds the widgets and turns the user's input into their calls. Focus requests
// run after the running handler. While a command, a field event or a host request runs, the user's
// input to the window is held off (the controls keep their state and the focus stays put).
//
// Value marks in a text field's text are shown as the separator character "‖" (U+2016, which no
// host data can hold, so the two map one to one); the user types a value mark as "]" (its usual
// printed form on the host) in a field that holds value marks. The fields' view texts
// (ControlText, SetControlText) are in host form.

#include "DocumentWindows.h"
#include "EntryFieldCycle.h"
#include "EntryFieldEngine.h"
#include "EntryFieldView.h"
#include "EntryRecordCommands.h"
#include "EntryLayout.h"

#include <QMap>
#include <QPointer>
#include <QValidator>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class frmEntry : public QWidget, public EntryFieldView, public EntryCommandView, public DocumentMenuBar
{
    Q_OBJECT
public:
    // Unloads the open entry window (when it lets itself be closed), then builds one from
    // gLayoutRecord and gFieldDefs and shows it: over the window `over` (covering it exactly, as its
    // sibling) when given, else as a window of its own sized to its controls. Returns the window, or
    // nullptr when the build failed (the message has been shown) or the old window stayed open.
    static frmEntry *Load(QWidget *over = nullptr, EntryHost *host = nullptr);
    static frmEntry *instance();
    // Closes the open entry window subject to its closing rule; true when none is open afterwards.
    static bool Unload();

    ~frmEntry() override;

    EntryFieldEngine &engine() { return *m_engine; }
    EntryRecordCommands &commands() { return *m_commands; }
    EntryFieldCycle &cycle() { return *m_cycle; }

    // The pick-list answer that the host's list brought ("ReturnAns"): the field that asked for it
    // takes it once the running handler has returned.
    void TakeListAnswer(int field, const QString &answer);

    // Controls, addressed by field number (labels by layout attribute).
    QMap<int, QLabel *> lblDisp;
    QMap<int, QLineEdit *> txtEntry;
    QMap<int, QComboBox *> cboEntry;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdExit = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileCancel = nullptr;
    QAction *mnuFileDelete = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuOptHelp = nullptr;
    QAction *mnuOptLocate = nullptr;
    QAction *mnuOptList = nullptr;

    // Twips of the window's grid to pixels.
    int Px(int twips) const;

    // EntryFieldView
    bool HasControl(int field, const QString &kind) const override;
    QString ControlText(int field, const QString &kind) const override;
    void SetControlText(int field, const QString &text) override;
    void SelectComboText(int field, const QString &text) override;
    void ShowComboValue(int field, const QString &text) override;
    bool IsControlEnabled(int field, const QString &kind) const override;
    void SetControlEnabled(int field, const QString &kind, bool enabled) override;
    void RequestFocus(int field, const QString &kind) override;

    // EntryCommandView
    void SetCommandEnabled(Command command, bool enabled) override;
    bool IsCommandEnabled(Command command) const override;
    void CloseWindow() override;

    // DocumentMenuBar
    QList<QAction *> MenuBarActions() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmEntry(QWidget *parent, EntryHost &host);

    void createDesignControls();
    // The construction; false when it stopped (the message has been shown).
    bool Form_Load(QWidget *over);
    void createControl(const EntryControl &c);
    // The typing filter of text field `field`: looks at each edit of the user before the box takes
    // it (input is the text the edit would leave, pos the cursor after it). Characters the field
    // cannot hold refuse the whole edit, with a message, leaving the text as it was; a typed value
    // separator is put in as the field's separator; the field's length limits what is typed.
    QValidator::State filterEdit(int field, int limit, QString &input, int &pos);
    void connectCommands();
    // Field events of the control of field (kind "T" or "C"); true when the event is taken.
    bool fieldEvent(int field, const QString &kind, QWidget *control, QEvent *event);
    // The field's Options pop-up at at (global), opened by the right button or the keyboard.
    void showOptions(int field, QLineEdit *box, const QPoint &at);
    // Field entry for control, once the focus has settled there (see fieldEvent).
    void enterWhenArrived(QWidget *control, int field, const QString &kind);
    // Accessible names of the fields: the prompt on their left.
    void nameFieldsByLabels(const EntryLayoutResult &layout);
    // Input meant for this window while a command, field event or request runs.
    bool heldOff(QObject *watched, QEvent *event) const;
    void updateHelp();

    std::unique_ptr<ChannelEntryHost> m_ownHost;
    // The host as the window's rules see it: the busy pointer while a request waits.
    std::unique_ptr<EntryHost> m_busyHost;
    // The field whose entry ran for the focus it now holds.
    QPointer<QWidget> m_enteredControl;
    // The control of the window that had the focus last, also after the focus left the window.
    QPointer<QWidget> m_lastFocus;
    std::unique_ptr<EntryFieldEngine> m_engine;
    std::unique_ptr<EntryRecordCommands> m_commands;
    std::unique_ptr<EntryFieldCycle> m_cycle;
    QMap<int, QString> m_lastText; // per text box: its text as it stands, before the edit being filtered
    bool m_programText = false;    // the program is setting a box's text: no filter
    double m_tpp = 15.0;

    static QPointer<frmEntry> s_instance;
};

// The host messages' entry-screen operations (field access by mode, a field's text or choice, the
// focus), served by the open entry window. Installed once by the program.
void InstallEntryWindows();
