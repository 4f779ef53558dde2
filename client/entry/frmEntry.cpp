// The entry window: a host program's data-entry screen drawn from its layout and field records.
#include "frmEntry.h"

#include "FieldDef.h"
#include "HostStates.h"
#include "HostWindows.h"
#include "MenuGlobals.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmHelpText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

QPointer<frmEntry> frmEntry::s_instance;

namespace {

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
    m_commands = std::make_unique<EntryRecordCommands>(*this, *this, host, *m_engine);
    m_cycle = std::make_unique<EntryFieldCycle>(*this, host, *m_engine, *m_commands);
    m_tpp = TwipsPerPixel(this);
    createDesignControls();
    connectCommands();
    // Input is held off where it arrives: at the window, before a click can move the focus. The
    // same filter sees the field controls' events (focus, Enter, the right button).
    qApp->installEventFilter(this);
    connect(&HelpTextPresence::instance(), &HelpTextPresence::changed, this, &frmEntry::updateHelp);
    updateHelp();
}

frmEntry::~frmEntry()
{
    qApp->removeEventFilter(this);
    if (s_instance == this)
        EntryRecordCommands::Unloaded();
}

int frmEntry::Px(int twips) const { return qRound(twips / m_tpp); }

void frmEntry::createDesignControls()
{
    const auto button = [this](const char *name, const char *text, int left, int top, int width, int height) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Px(left), Px(top), Px(width), Px(height));
        return b;
    };
    cmdOK = button("cmdOK", "&OK", 0, 0, 615, 300);
    cmdSave = button("cmdSave", "&Save", 3120, 120, 1095, 315);
    cmdCancel = button("cmdCancel", "&Cancel", 4320, 120, 1095, 315);
    cmdDelete = button("cmdDelete", "&Delete", 5520, 120, 1095, 315);
    cmdHelp = button("cmdHelp", "&Help", 6840, 120, 1095, 315);
    cmdExit = button("cmdExit", "&Exit", 8040, 120, 1095, 315);

    mnuFile = new QMenu(QStringLiteral("&File"), this);
    mnuFileSave = mnuFile->addAction(QStringLiteral("&Save"));
    mnuFileCancel = mnuFile->addAction(QStringLiteral("&Cancel"));
    mnuFileDelete = mnuFile->addAction(QStringLiteral("&Delete"));
    mnuFile->addSeparator();
    mnuFileExit = mnuFile->addAction(QStringLiteral("&Exit"));
    // A menu item gives its button the focus, then runs the button's command.
    const auto relay = [this](QAction *item, QPushButton *b) {
        connect(item, &QAction::triggered, this, [this, b] {
            if (m_commands->Running())
                return;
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
    mnuOptions->setEnabled(false);
}

void frmEntry::connectCommands()
{
    const auto command = [this](QPushButton *b, void (EntryRecordCommands::*run)()) {
        connect(b, &QPushButton::clicked, this,
                [this, run] { m_commands->Guarded([this, run] { (m_commands.get()->*run)(); }); });
    };
    command(cmdOK, &EntryRecordCommands::OK);
    command(cmdSave, &EntryRecordCommands::Save);
    command(cmdCancel, &EntryRecordCommands::Cancel);
    command(cmdDelete, &EntryRecordCommands::Delete);
    command(cmdExit, &EntryRecordCommands::Exit);
    command(cmdHelp, &EntryRecordCommands::Help);
}

void frmEntry::updateHelp()
{
    // The host's answer to a second help request would never be shown.
    cmdHelp->setEnabled(gHelpLoaded != 1);
}

QList<QAction *> frmEntry::MenuBarActions() const { return {mnuFile->menuAction()}; }

void frmEntry::createControl(const EntryControl &c)
{
    QWidget *w = nullptr;
    if (c.kind == kCombo) {
        auto *box = new QComboBox(this);
        box->addItems(c.items);
        box->setCurrentIndex(-1);
        cboEntry.insert(c.field, box);
        w = box;
    } else {
        auto *box = new QLineEdit(this);
        box->setMaxLength(c.maxLength > 0 ? c.maxLength : 32767);
        txtEntry.insert(c.field, box);
        const int field = c.field;
        connect(box, &QLineEdit::textEdited, this, [this, field, box](const QString &) {
            refuseCharacters(field, box, m_lastText.value(field));
        });
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString &text) { m_lastText[field] = text; });
        w = box;
    }
    w->setObjectName(QStringLiteral("%1%2").arg(c.kind == kCombo ? "cboEntry" : "txtEntry").arg(c.field));
    w->setFont(GridFont());
    w->setGeometry(Px(c.left), Px(c.top), Px(c.width), Px(255));
    w->setEnabled(c.enabled);
    w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    w->setToolTip(c.toolTip);
    w->setVisible(true);
}

void frmEntry::refuseCharacters(int field, QLineEdit *box, const QString &before)
{
    const QString refused = m_engine->RefusedCharacters(field, box->text());
    if (refused.isEmpty())
        return;
    const int cursor = std::max(0, box->cursorPosition() - int(box->text().size() - before.size()));
    box->setText(before);
    box->setCursorPosition(std::min<int>(cursor, int(before.size())));
    services::MsgBox(QStringLiteral("This field cannot hold ") + Shown(refused) + QStringLiteral("."),
                     services::MsgButtons::Ok, services::MsgIcon::Warning, QStringLiteral("Invalid Entry"));
}

bool frmEntry::Form_Load(QWidget *over)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (over)
        setGeometry(over->geometry());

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
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setGeometry(Px(l.left), Px(l.top), Px(l.width), Px(260));
        label->setVisible(true);
        lblDisp.insert(l.index, label);
    }
    QWidget *previous = nullptr;
    for (const EntryControl &c : layout.controls) {
        const QString sep = gFieldCount == 0 ? QString() : gVM;
        gFieldNumbers += sep + QString::number(c.field);
        gFieldKinds += sep + c.kind;
        gFieldRoles += sep + c.role;
        ++gFieldCount;
        createControl(c);
        QWidget *w = c.kind == kCombo ? static_cast<QWidget *>(cboEntry[c.field]) : txtEntry[c.field];
        if (c.tabStop) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
    gFirstKeyField = layout.firstKeyField;
    QApplication::restoreOverrideCursor();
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
    for (QAction *a : {mnuFileCancel, mnuFileSave, mnuFileDelete})
        a->setEnabled(false);
    for (QPushButton *b : {cmdCancel, cmdSave, cmdDelete})
        b->setEnabled(false);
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
    if (!Unload())
        return nullptr;
    std::unique_ptr<ChannelEntryHost> own;
    if (!host) {
        own = std::make_unique<ChannelEntryHost>();
        host = own.get();
    }
    auto *w = new frmEntry(over ? over->parentWidget() : nullptr, *host);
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
    delete s_instance.data();
    return true;
}

void frmEntry::closeEvent(QCloseEvent *event)
{
    // While a record is open (File > Exit disabled) or one of its commands runs, the window stays.
    if (!m_commands->QueryUnload()) {
        event->ignore();
        return;
    }
    EntryRecordCommands::Unloaded();
    event->accept();
}

bool frmEntry::heldOff(QObject *watched, QEvent *event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    if (!m_commands->Running())
        return false;
    const auto ours = [this](const QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    if (auto *w = qobject_cast<QWidget *>(watched))
        return ours(w) && w->window() == window();
    auto *win = qobject_cast<QWindow *>(watched);
    QWidget *top = window();
    if (!win || win != top->windowHandle())
        return false;
    const bool pointer = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                         || event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::Wheel;
    if (!pointer)
        return ours(QApplication::focusWidget());
    const QPoint at = static_cast<QSinglePointEvent *>(event)->position().toPoint();
    QWidget *target = top->childAt(at);
    return ours(target ? target : top);
}

bool frmEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (heldOff(watched, event))
        return true;
    if (auto *box = qobject_cast<QLineEdit *>(watched)) {
        for (auto it = txtEntry.cbegin(); it != txtEntry.cend(); ++it) {
            if (it.value() == box)
                return fieldEvent(it.key(), kText, box, event);
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(watched)) {
        for (auto it = cboEntry.cbegin(); it != cboEntry.cend(); ++it) {
            if (it.value() == combo)
                return fieldEvent(it.key(), kCombo, combo, event);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmEntry::fieldEvent(int field, const QString &kind, QWidget *control, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Focus that comes back with the window or from a pop-up, and the right click that opens
        // the Options pop-up, enter no field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason || (QGuiApplication::mouseButtons() & Qt::RightButton))
            return false;
        m_commands->WhenIdle([this, field, kind] { m_cycle->GotFocus(field, kind); });
        return false;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Taken before the control sees it: no carriage return in the text, no list opened.
        m_commands->WhenIdle([this, field, kind] { m_cycle->Enter(field, kind); });
        return true;
    }
    case QEvent::MouseButtonPress:
        if (kind != kText || static_cast<QMouseEvent *>(event)->button() != Qt::RightButton)
            return false;
        showOptions(field, static_cast<QLineEdit *>(control));
        return true;
    case QEvent::ContextMenu:
        return kind == kText;
    default:
        return false;
    }
}

void frmEntry::showOptions(int field, QLineEdit *box)
{
    const EntryFieldCycle::PopupItems items = m_cycle->OpenPopup(field);
    mnuOptions->setEnabled(true);
    mnuOptHelp->setEnabled(items.help);
    mnuOptLocate->setEnabled(items.locate);
    mnuOptList->setEnabled(items.list);
    cmdHelp->setFocus(Qt::PopupFocusReason);
    QPointer<QLineEdit> field_(box);
    box->setEnabled(false);
    QPointer<frmEntry> self(this);
    QAction *chosen = mnuOptions->exec(QCursor::pos());
    if (!self)
        return;
    if (field_)
        field_->setEnabled(true);
    mnuOptions->setEnabled(false);
    if (chosen == mnuOptHelp) {
        cmdHelp->setFocus(Qt::OtherFocusReason);
        m_commands->Guarded([this] { m_commands->Help(); });
    } else if (chosen == mnuOptLocate) {
        m_commands->Guarded([this] { m_cycle->SYLocatr(); });
        if (self)
            activateWindow();
    } else if (chosen == mnuOptList) {
        m_commands->Guarded([this] { m_cycle->SYList(); });
    }
}

void frmEntry::TakeListAnswer(int field, const QString &answer)
{
    m_commands->WhenIdle([this, field, answer] { m_cycle->ListAnswer(field, answer); });
}

void frmEntry::SetCommandEnabled(Command command, bool enabled)
{
    switch (command) {
    case Command::OK:
        cmdOK->setEnabled(enabled);
        break;
    case Command::Save:
        cmdSave->setEnabled(enabled);
        mnuFileSave->setEnabled(enabled);
        break;
    case Command::Cancel:
        cmdCancel->setEnabled(enabled);
        mnuFileCancel->setEnabled(enabled);
        break;
    case Command::Delete:
        cmdDelete->setEnabled(enabled);
        mnuFileDelete->setEnabled(enabled);
        break;
    case Command::Exit:
        cmdExit->setEnabled(enabled);
        mnuFileExit->setEnabled(enabled);
        break;
    case Command::Help:
        cmdHelp->setEnabled(enabled);
        break;
    }
}

bool frmEntry::IsCommandEnabled(Command command) const
{
    switch (command) {
    case Command::OK:
        return cmdOK->isEnabled();
    case Command::Save:
        return cmdSave->isEnabled();
    case Command::Cancel:
        return cmdCancel->isEnabled();
    case Command::Delete:
        return cmdDelete->isEnabled();
    case Command::Exit:
        return mnuFileExit->isEnabled(); // the closing rule's test
    case Command::Help:
        return cmdHelp->isEnabled();
    }
    return false;
}

void frmEntry::CloseWindow()
{
    QTimer::singleShot(0, this, [this] { close(); });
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
    m_commands->WhenIdle([w] {
        if (w && w->isEnabled())
            w->setFocus(Qt::OtherFocusReason);
    });
}

namespace {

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
        frmEntry *w = frmEntry::instance();
        if (!w)
            return;
        if (gRequestState == hoststate::ReturnAns)
            w->TakeListAnswer(field, gListAnswer);
        else if (FieldEntry(field) != 0)
            w->RequestFocus(field, FieldKind(field));
    }
};

} // namespace

void InstallEntryWindows()
{
    static EntryScreenWindows windows;
    documentWindows().EntryWindow = &windows;
}
