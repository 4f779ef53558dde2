/*
 * Builds and runs the one entry screen. Load closes any screen already open, then makes a window
 * over the given host, or over its own ChannelEntryHost when none is given. Form_Load lays out
 * labels and controls from gLayoutRecord and gFieldDefs, and records each field's number, kind and
 * role in the gVM-separated globals. The window serves as the EntryFieldView through which the
 * field engine reads and writes controls by field number and kind. Text-box edits are checked by
 * the engine and rolled back when it refuses characters. EntryScreenWindows passes HostWindows
 * requests on to whichever screen is current.
 */
#include "frmEntry.h"

#include "FieldDef.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "UiServices.h"
#include "Utilities.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

// A QPointer becomes null when the window is deleted (WA_DeleteOnClose or Unload), so instance()
// never hands out a deleted window.
QPointer<frmEntry> frmEntry::s_instance;

namespace {

// Kind codes of EntryFieldView; the methods below treat any kind other than "C" as a text box.
const QString kText = QStringLiteral("T");
const QString kCombo = QStringLiteral("C");

// The character-grid font of labels and fields: fixed pitch, so that a prompt lines up with the
// columns of the character screen it came from.
QFont GridFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(9);
    return f;
}

// Builds the wording for refused characters. Control codes (below 32, 127 to 159) and codes from
// 250 up are named by number, and the rest are quoted: "a" and a tab give "\"a\", character 9".
QString Shown(const QString &refused)
{
    QStringList parts;
    for (const QChar c : refused)
        parts << (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160) || c.unicode() >= 250
                      ? QStringLiteral("character %1").arg(c.unicode())
                      : QStringLiteral("\"%1\"").arg(c));
    return parts.join(QStringLiteral(", "));
}

} // namespace

frmEntry::frmEntry(QWidget *parent, EntryHost &host) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmEntry"));
    setAutoFillBackground(true);
    m_engine = std::make_unique<EntryFieldEngine>(*this, host);
    // Must be set before createDesignControls, because Px divides by it.
    m_tpp = TwipsPerPixel(this);
    createDesignControls();
}

frmEntry::~frmEntry()
{
    // Only the current screen resets the shared state. Load clears s_instance before deleting a
    // screen that failed to load, so that delete leaves gRequestState alone.
    if (s_instance == this) {
        gEntryScreenOpen = false;
        gRequestState.clear();
    }
}

// Converts design twips to pixels: at 15 twips per pixel, a 1095-twip button becomes 73 px wide.
int frmEntry::Px(int twips) const { return qRound(twips / m_tpp); }

void frmEntry::createDesignControls()
{
    const auto button = [this](const char *name, const char *text, int left, int top, int width, int height) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Px(left), Px(top), Px(width), Px(height));
        return b;
    };
    // Placed at 0,0 for now; Form_Load moves it to the position the layout computes.
    cmdOK = button("cmdOK", "&OK", 0, 0, 615, 300);
    cmdSave = button("cmdSave", "&Save", 3120, 120, 1095, 315);
    cmdCancel = button("cmdCancel", "&Cancel", 4320, 120, 1095, 315);
    cmdDelete = button("cmdDelete", "&Delete", 5520, 120, 1095, 315);
    cmdHelp = button("cmdHelp", "&Help", 6840, 120, 1095, 315);
    cmdExit = button("cmdExit", "&Exit", 8040, 120, 1095, 315);
    // The field is reset even if closeEvent then refuses the close.
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        gCurrentField = 0;
        close();
    });

    mnuFile = new QMenu(QStringLiteral("&File"), this);
    mnuFileSave = mnuFile->addAction(QStringLiteral("&Save"));
    mnuFileCancel = mnuFile->addAction(QStringLiteral("&Cancel"));
    mnuFileDelete = mnuFile->addAction(QStringLiteral("&Delete"));
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(QStringLiteral("&Exit"));
    // A menu item gives its button the focus, then runs the button's command.
    const auto relay = [this](QAction *item, QPushButton *b) {
        connect(item, &QAction::triggered, this, [b] {
            b->setFocus();
            b->click();
        });
    };
    relay(mnuFileSave, cmdSave);
    relay(mnuFileCancel, cmdCancel);
    relay(mnuFileDelete, cmdDelete);
    relay(mnuFileExit, cmdExit);

    mnuOptions = new QMenu(QStringLiteral("&Options"), this);
    mnuOptHelp = mnuOptions->addAction(QStringLiteral("&Help"));
    mnuOptLocate = mnuOptions->addAction(QStringLiteral("&Locate"));
    mnuOptList = mnuOptions->addAction(QStringLiteral("L&ist"));
    // Starts disabled, and it is also left out of MenuBarActions.
    mnuOptions->setEnabled(false);
}

QList<QAction *> frmEntry::MenuBarActions() const { return {mnuFile->menuAction()}; }

void frmEntry::createControl(const EntryControl &c)
{
    QWidget *w = nullptr;
    if (c.kind == kCombo) {
        auto *box = new QComboBox(this);
        box->addItems(c.items);
        // Starts with nothing selected, so ControlText returns "" until a choice is made.
        box->setCurrentIndex(-1);
        cboEntry.insert(c.field, box);
        w = box;
    } else {
        auto *box = new QLineEdit(this);
        // A zero or negative length falls back to 32767, the longest text a QLineEdit holds.
        box->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
        txtEntry.insert(c.field, box);
        const int field = c.field;
        // textEdited fires only for user edits. The rollback in refuseCharacters uses setText,
        // which fires textChanged but not textEdited, so the rollback does not re-enter this
        // handler.
        connect(box, &QLineEdit::textEdited, this, [this, field, box](const QString &) {
            refuseCharacters(field, box, m_lastText.value(field));
        });
        // Keeps the field's text as of its last change; refuseCharacters restores this copy.
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString &text) { m_lastText[field] = text; });
        w = box;
    }
    w->setObjectName(QStringLiteral("%1%2").arg(c.kind == kCombo ? "cboEntry" : "txtEntry").arg(c.field));
    w->setFont(GridFont());
    // The height is fixed at 255 twips for every control, whatever the layout gives.
    w->setGeometry(Px(c.left), Px(c.top), Px(c.width), Px(255));
    w->setEnabled(c.enabled);
    // A control that is not a tab stop can still be reached with the mouse.
    w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    w->setToolTip(c.toolTip);
    w->setVisible(true);
}

void frmEntry::refuseCharacters(int field, QLineEdit *box, const QString &before)
{
    const QString refused = m_engine->RefusedCharacters(field, box->text());
    if (refused.isEmpty())
        return;
    // Puts the cursor back where the insertion began. For example, before is "ab", and pasting two
    // characters at position 1 gives four characters with the cursor at 3; 3 - (4 - 2) = 1.
    const int cursor = std::max(0, box->cursorPosition() - int(box->text().size() - before.size()));
    box->setText(before);
    box->setCursorPosition(std::min<int>(cursor, int(before.size())));
    services::MsgBox(QStringLiteral("This field cannot hold ") + Shown(refused) + QStringLiteral("."),
                     services::MsgButtons::Ok, services::MsgIcon::Warning, QStringLiteral("Invalid Entry"));
}

bool frmEntry::Form_Load(QWidget *over)
{
    // Restored before the failure message, so the message box shows the normal cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (over)
        setGeometry(over->geometry());

    // The field globals describe only this screen, so they are rebuilt from empty.
    gFieldNumbers.clear();
    gFieldKinds.clear();
    gFieldRoles.clear();
    gFieldCount = 0;
    gFirstKeyField = 0;

    const EntryLayoutResult layout = LayOutEntryScreen(gLayoutRecord, gFieldDefs);
    const QFont font = GridFont();
    for (const EntryLabel &l : layout.labels) {
        auto *label = new QLabel(l.text, this);
        label->setObjectName(QStringLiteral("lblDisp%1").arg(l.index));
        // Plain text, so the prompt is shown exactly as the layout gives it.
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setGeometry(Px(l.left), Px(l.top), Px(l.width), Px(260));
        label->setVisible(true);
        lblDisp.insert(l.index, label);
    }
    QWidget *previous = nullptr;
    for (const EntryControl &c : layout.controls) {
        // The lists are gVM-joined in layout order. Fields 3 (text) and 5 (combo) give "3", VM,
        // "5" in gFieldNumbers and "T", VM, "C" in gFieldKinds.
        const QString sep = gFieldCount == 0 ? QString() : gVM;
        gFieldNumbers += sep + QString::number(c.field);
        gFieldKinds += sep + c.kind;
        gFieldRoles += sep + c.role;
        ++gFieldCount;
        createControl(c);
        QWidget *w = c.kind == kCombo ? static_cast<QWidget *>(cboEntry[c.field]) : txtEntry[c.field];
        // Only tab-stop controls join the tab chain, in layout order; the buttons are chained
        // after the last one.
        if (c.tabStop) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
    gFirstKeyField = layout.firstKeyField;
    QApplication::restoreOverrideCursor();
    // On failure the controls already built stay on the window; Load deletes it.
    if (layout.failure) {
        services::MsgBox(*layout.failure);
        return false;
    }
    cmdOK->move(Px(layout.okLeft), Px(layout.okTop));
    for (QWidget *b : {static_cast<QWidget *>(cmdOK), static_cast<QWidget *>(cmdSave), static_cast<QWidget *>(cmdCancel),
                       static_cast<QWidget *>(cmdDelete), static_cast<QWidget *>(cmdHelp), static_cast<QWidget *>(cmdExit)}) {
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }
    gEntryScreenOpen = true;
    // Save, Cancel and Delete, as buttons and as menu items, all start disabled.
    for (QAction *a : {mnuFileCancel, mnuFileSave, mnuFileDelete})
        a->setEnabled(false);
    for (QPushButton *b : {cmdCancel, cmdSave, cmdDelete})
        b->setEnabled(false);
    // A stand-alone screen is sized to enclose its controls plus a 240 by 360 twip margin. A
    // screen shown over another window takes that window's geometry instead.
    if (!over) {
        QRect used;
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            used |= child->geometry();
        resize(used.right() + Px(240), used.bottom() + Px(360));
    }
    return true;
}

frmEntry *frmEntry::Load(QWidget *over, EntryHost *host)
{
    // If the current screen refuses to close (a record is open), no new screen is made and the old
    // one stays.
    if (!Unload())
        return nullptr;
    std::unique_ptr<ChannelEntryHost> own;
    if (!host) {
        own = std::make_unique<ChannelEntryHost>();
        host = own.get();
    }
    // A screen shown over another window gets that window's parent and no frame, so it sits in the
    // same place.
    auto *w = new frmEntry(over ? over->parentWidget() : nullptr, *host);
    // The window owns the channel host it made, so the host lives exactly as long as the engine
    // that refers to it.
    w->m_ownHost = std::move(own);
    if (!over)
        w->setWindowTitle(gScreenId.isEmpty() ? services::programTitle() : gScreenId);
    else
        w->setWindowFlag(Qt::FramelessWindowHint);
    s_instance = w;
    if (!w->Form_Load(over)) {
        // A half-built screen would leave every button usable on fields that do not exist.
        s_instance = nullptr;
        gFieldNumbers.clear();
        gFieldKinds.clear();
        gFieldRoles.clear();
        gFieldCount = 0;
        gFirstKeyField = 0;
        delete w;
        return nullptr;
    }
    w->show();
    w->raise();
    w->activateWindow();
    // The first key field is focused after show, once the event loop runs.
    if (gFirstKeyField != 0)
        w->RequestFocus(gFirstKeyField, FieldKind(gFirstKeyField));
    return w;
}

frmEntry *frmEntry::instance() { return s_instance; }

bool frmEntry::Unload()
{
    if (!s_instance)
        return true;
    if (!s_instance->close())
        return false;
    // Deleted now, rather than by the deferred delete that WA_DeleteOnClose schedules, so the old
    // screen is gone before Load builds the next one.
    delete s_instance.data();
    return true;
}

void frmEntry::closeEvent(QCloseEvent *event)
{
    // While a record is open (File > Exit disabled) the window stays.
    if (!mnuFileExit->isEnabled()) {
        event->ignore();
        return;
    }
    gEntryScreenOpen = false;
    gRequestState.clear();
    event->accept();
}

bool frmEntry::HasControl(int field, const QString &kind) const
{
    return kind == kCombo ? cboEntry.contains(field) : txtEntry.contains(field);
}

QString frmEntry::ControlText(int field, const QString &kind) const
{
    if (kind == kCombo) {
        const QComboBox *box = cboEntry.value(field);
        return box && box->currentIndex() >= 0 ? box->currentText() : QString();
    }
    const QLineEdit *box = txtEntry.value(field);
    return box ? box->text() : QString();
}

void frmEntry::SetControlText(int field, const QString &text)
{
    if (QLineEdit *box = txtEntry.value(field))
        box->setText(text);
}

void frmEntry::SelectComboText(int field, const QString &text)
{
    if (QComboBox *box = cboEntry.value(field)) {
        // Clearing first leaves no selection when no item matches, because findText then returns
        // -1. Matching is exact and case-sensitive.
        box->setCurrentIndex(-1);
        box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

bool frmEntry::IsControlEnabled(int field, const QString &kind) const
{
    const QWidget *w = kind == kCombo ? static_cast<QWidget *>(cboEntry.value(field)) : txtEntry.value(field);
    return w && w->isEnabled();
}

void frmEntry::SetControlEnabled(int field, const QString &kind, bool enabled)
{
    QWidget *w = kind == kCombo ? static_cast<QWidget *>(cboEntry.value(field)) : txtEntry.value(field);
    if (w)
        w->setEnabled(enabled);
}

void frmEntry::RequestFocus(int field, const QString &kind)
{
    QPointer<QWidget> w = kind == kCombo ? static_cast<QWidget *>(cboEntry.value(field)) : txtEntry.value(field);
    if (!w)
        return;
    // The widget is the timer's context, so a widget deleted before the timer fires drops the
    // call. The enabled check runs when the timer fires, so a handler that disables the control in
    // the meantime wins.
    QTimer::singleShot(0, w, [w] {
        if (w && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
    });
}

namespace {

// Each request goes to the screen that is current at call time; with no screen open, the request
// does nothing.
class EntryScreenWindows : public HostWindows
{
public:
    void SetEntryFieldAccess(const QString &mode) override
    {
        if (frmEntry *w = frmEntry::instance())
            w->engine().SetEntryFieldAccess(mode);
    }
    void SetEntryText(int field, const QString &value) override
    {
        if (frmEntry *w = frmEntry::instance())
            w->SetControlText(field, value);
    }
    void SelectEntryCombo(int field, const QString &value) override
    {
        if (frmEntry *w = frmEntry::instance())
            w->SelectComboText(field, value);
    }
    void FocusEntryField(int field) override
    {
        // Focuses only fields for which FieldEntry returns nonzero.
        if (frmEntry *w = frmEntry::instance(); w && FieldEntry(field) != 0)
            w->RequestFocus(field, FieldKind(field));
    }
};

} // namespace

void InstallEntryWindows()
{
    // A function-local static, so the table keeps pointing at a live object for the rest of the
    // run.
    static EntryScreenWindows windows;
    documentWindows().EntryWindow = &windows;
}
