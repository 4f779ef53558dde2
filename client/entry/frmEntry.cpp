// The entry window: a host program's data-entry screen drawn from its layout and field records.
#include "frmEntry.h"

#include "EntryComboBox.h"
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

#include <cstdlib>
#include <functional>
#include <limits>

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

// A value mark as a text field shows it, and the mark as the host keeps it.
const QChar kShownValueMark(0x2016);
const QChar kValueMark(253);

QString ToShown(QString text)
{
    return text.replace(kValueMark, kShownValueMark);
}
QString FromShown(QString text)
{
    return text.replace(kShownValueMark, kValueMark);
}

// Marks the item a combo box shows for a value that is none of its choices.
constexpr int kOwnValueRole = Qt::UserRole + 1;

// The filter of a text box's edits, run by the box before it takes an edit.
class EditFilter : public QValidator
{
public:
    using Filter = std::function<State(QString &, int &)>;
    EditFilter(Filter filter, QObject *parent) : QValidator(parent), m_filter(std::move(filter)) {}
    State validate(QString &input, int &pos) const override { return m_filter(input, pos); }

private:
    Filter m_filter;
};

QString Shown(const QString &refused)
{
    QStringList parts;
    for (const QChar c : refused)
        parts << (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160) || c.unicode() >= 250
                      ? QStringLiteral("character %1").arg(c.unicode())
                      : QStringLiteral("\"%1\"").arg(c));
    return parts.join(QStringLiteral(", "));
}

// The host's requests as the window's rules make them: while one waits for the host's answer the
// window shows the busy pointer (its input is held off meanwhile).
class BusyPointerHost : public EntryHost
{
public:
    BusyPointerHost(EntryHost &host, QWidget *window) : m_host(host), m_window(window) {}

    CaseReply SendCaseLogic(const QString &fieldNumber) override
    {
        const Busy busy(this);
        return m_host.SendCaseLogic(fieldNumber);
    }
    bool ReadRecord(const QString &file, const QString &key) override
    {
        const Busy busy(this);
        return m_host.ReadRecord(file, key);
    }
    bool ReadAnswered() const override { return m_host.ReadAnswered(); }
    QString UnshownFailure() const override { return m_host.UnshownFailure(); }
    bool WriteRecord(const QString &file, const QString &key, const QString &record,
                     const QString &lockFile) override
    {
        const Busy busy(this);
        return m_host.WriteRecord(file, key, record, lockFile);
    }
    bool LockRecord(const QString &file, const QString &key, const QString &mode) override
    {
        const Busy busy(this);
        return m_host.LockRecord(file, key, mode);
    }
    bool DeleteRecord(const QString &file, const QString &key, const QString &lockFile) override
    {
        const Busy busy(this);
        return m_host.DeleteRecord(file, key, lockFile);
    }
    bool RequestHelp(const QString &key, const QString &program) override
    {
        return m_host.RequestHelp(key, program);
    }
    bool RequestList(const QString &listName) override { return m_host.RequestList(listName); }
    bool Locate(const QString &locator) override { return m_host.Locate(locator); }
    bool RequestPending() const override { return m_host.RequestPending(); }

private:
    // The pointer is busy from the first wait to the end of the last (a message box shown by the
    // reply path is a window of its own, with the normal pointer).
    class Busy
    {
    public:
        explicit Busy(BusyPointerHost *host) : m_owner(host)
        {
            if (m_owner->m_depth++ == 0 && m_owner->m_window)
                m_owner->m_window->setCursor(Qt::WaitCursor);
        }
        ~Busy()
        {
            if (--m_owner->m_depth == 0 && m_owner->m_window)
                m_owner->m_window->unsetCursor();
        }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        BusyPointerHost *m_owner;
    };

    EntryHost &m_host;
    QPointer<QWidget> m_window;
    int m_depth = 0;
};

} // namespace

frmEntry::frmEntry(QWidget *parent, EntryHost &host) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmEntry"));
    setAutoFillBackground(true);
    m_busyHost = std::make_unique<BusyPointerHost>(host, this);
    m_engine = std::make_unique<EntryFieldEngine>(*this, *m_busyHost);
    m_commands = std::make_unique<EntryRecordCommands>(*this, *this, *m_busyHost, *m_engine);
    m_cycle = std::make_unique<EntryFieldCycle>(*this, *m_busyHost, *m_engine, *m_commands);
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
        auto *box = new EntryComboBox(this);
        box->addItems(c.items);
        box->setCurrentIndex(-1);
        cboEntry.insert(c.field, box);
        w = box;
    } else {
        auto *box = new QLineEdit(this);
        // The length limits what the user types (filterEdit), never what the program shows: a
        // value read, joined values, a hook's result or a display conversion may be longer.
        box->setMaxLength(std::numeric_limits<int>::max());
        txtEntry.insert(c.field, box);
        const int field = c.field;
        const int limit = c.maxLength;
        box->setValidator(new EditFilter(
            [this, field, limit](QString &input, int &pos) { return filterEdit(field, limit, input, pos); },
            box));
        connect(box, &QLineEdit::textChanged, this, [this, field](const QString &text) { m_lastText[field] = text; });
        w = box;
    }
    w->setObjectName(QStringLiteral("%1%2").arg(c.kind == kCombo ? "cboEntry" : "txtEntry").arg(c.field));
    w->setFont(GridFont());
    w->setGeometry(Px(c.left), Px(c.top), Px(c.width), Px(255));
    w->setEnabled(c.enabled);
    w->setFocusPolicy(c.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    w->setToolTip(c.toolTip);
    // A field never shown (column 99, row 99) sits off the screen: what would be typed there
    // blind would replace a value the user never saw, so Tab and clicks do not reach it.
    const FieldDef def = FieldDef::Of(gFieldDefs, c.field);
    w->setVisible(!def.NeverShown() && !def.SkippedByScreen());
}

QValidator::State frmEntry::filterEdit(int field, int limit, QString &input, int &pos)
{
    if (m_programText)
        return QValidator::Acceptable;
    const QString before = m_lastText.value(field);
    if (input == before)
        return QValidator::Acceptable;

    // The edit replaced before[start, before.size() - tail) by input[start, end). The cursor
    // stands behind what was typed, which places the edit inside a run of equal characters.
    qsizetype tail = input.size() - pos;
    if (pos < 0 || tail < 0 || tail > before.size() ||
        QStringView(before).right(tail) != QStringView(input).right(tail)) {
        tail = 0;
        const qsizetype common = std::min(before.size(), input.size());
        while (tail < common && before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
            ++tail;
    }
    const qsizetype end = input.size() - tail;
    const qsizetype startLimit = std::min(end, before.size() - tail);
    qsizetype start = 0;
    while (start < startLimit && before[start] == input[start])
        ++start;
    QString typed = input.mid(start, end - start);

    const bool values = FieldDef::Of(gFieldDefs, field).HoldsValueMarks();
    if (values) {
        typed.replace(QLatin1Char(']'), kShownValueMark);
        typed.replace(kValueMark, kShownValueMark);
    }
    const QString refused = m_engine->RefusedCharacters(field, values ? FromShown(typed) : typed);
    if (!refused.isEmpty()) {
        // Told once the box has dropped the edit, outside its input handling.
        QMetaObject::invokeMethod(
            this,
            [text = QStringLiteral("This field cannot hold ") + Shown(refused) + QStringLiteral(".")] {
                services::MsgBox(text, services::MsgButtons::Ok, services::MsgIcon::Warning,
                                 QStringLiteral("Invalid Entry"));
            },
            Qt::QueuedConnection);
        return QValidator::Invalid;
    }

    // The length: no value the edit lands in may grow past it; what does not fit is cut from
    // the end of what was typed, as a box with a maximum length does.
    QString out = input.left(start) + typed + input.mid(end);
    if (limit > 0 && out.size() > before.size()) {
        const qsizetype typedEnd = start + typed.size();
        qsizetype valueStart = values && start > 0 ? out.lastIndexOf(kShownValueMark, start - 1) + 1 : 0;
        qsizetype over = 0;
        for (;;) {
            qsizetype valueEnd = values ? out.indexOf(kShownValueMark, valueStart) : -1;
            if (valueEnd < 0)
                valueEnd = out.size();
            over = std::max(over, valueEnd - valueStart - limit);
            if (valueEnd >= typedEnd)
                break;
            valueStart = valueEnd + 1;
        }
        if (over > 0) {
            if (typed.contains(kShownValueMark) || over > typed.size())
                return QValidator::Invalid;
            typed.chop(over);
            out = input.left(start) + typed + input.mid(end);
        }
    }
    if (out == before)
        return QValidator::Invalid;
    if (out != input) {
        input = out;
        pos = int(start + typed.size());
    }
    return QValidator::Acceptable;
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
    nameFieldsByLabels(layout);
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
            if (!child->isHidden())
                used |= child->geometry();
        resize(used.right() + Px(240), used.bottom() + Px(360));
    }
    return true;
}

void frmEntry::nameFieldsByLabels(const EntryLayoutResult &layout)
{
    // A screen reader names a field by its prompt: the label on the field's line that ends
    // nearest before it. A field without one is named by its description (its tool tip).
    constexpr int kHalfLine = 150; // twips
    for (const EntryControl &c : layout.controls) {
        QWidget *w =
            c.kind == kCombo ? static_cast<QWidget *>(cboEntry.value(c.field)) : txtEntry.value(c.field);
        if (!w)
            continue;
        const EntryLabel *prompt = nullptr;
        for (const EntryLabel &l : layout.labels) {
            if (std::abs(l.top - c.top) < kHalfLine && l.left < c.left && (!prompt || l.left > prompt->left))
                prompt = &l;
        }
        const QString name = prompt ? prompt->text.trimmed() : QString();
        w->setAccessibleName(name.isEmpty() ? c.toolTip : name);
        if (!name.isEmpty())
            w->setAccessibleDescription(c.toolTip);
    }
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
    w->setAccessibleName(gScreenId.isEmpty() ? services::programTitle() : gScreenId);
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

void frmEntry::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The window itself takes no keys. It gets the focus when the window it lies in is activated
    // again after another window closed (a help text, a viewer), by which time the toolkit has
    // forgotten the control that had it: the keys go back to that control.
    if (m_lastFocus && m_lastFocus->isVisible() && m_lastFocus->isEnabled())
        m_lastFocus->setFocus(Qt::OtherFocusReason);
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
    // The focus on another control of the window: the next arrival in a field is a new one. The
    // window itself holds the focus only in passing (focusInEvent).
    if (event->type() == QEvent::FocusIn) {
        if (auto *w = qobject_cast<QWidget *>(watched); w && w != this && isAncestorOf(w)) {
            m_lastFocus = w;
            if (w != m_enteredControl)
                m_enteredControl = nullptr;
        }
    }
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
        // The right click that opens the Options pop-up enters no field.
        if (QGuiApplication::mouseButtons() & Qt::RightButton)
            return false;
        QPointer<QWidget> arrived(control);
        m_commands->WhenIdle([this, arrived, field, kind] { enterWhenArrived(arrived, field, kind); });
        return false;
    }
    case QEvent::KeyPress: {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // The keyboard's way to the Options pop-up: Shift+F10 and the Menu key, at the cursor.
        const bool menuKey =
            key == Qt::Key_Menu || (key == Qt::Key_F10 && keyEvent->modifiers() == Qt::ShiftModifier);
        if (menuKey && kind == kText) {
            auto *box = static_cast<QLineEdit *>(control);
            showOptions(field, box,
                        box->mapToGlobal(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft()));
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Taken before the control sees it: no carriage return in the text, no list opened.
        m_commands->WhenIdle([this, field, kind] { m_cycle->Enter(field, kind); });
        return true;
    }
    case QEvent::MouseButtonPress:
        if (kind != kText || static_cast<QMouseEvent *>(event)->button() != Qt::RightButton)
            return false;
        showOptions(field, static_cast<QLineEdit *>(control), QCursor::pos());
        return true;
    case QEvent::ContextMenu:
        return kind == kText;
    default:
        return false;
    }
}

void frmEntry::enterWhenArrived(QWidget *control, int field, const QString &kind)
{
    // Field entry runs once for each arrival of the focus in a field, whatever brought it there
    // (a click, Tab, the program, the window's activation after a message box, which may be the
    // first time the focus really gets there). It runs once the window is idle and only for the
    // field that then holds the focus: fields that the focus only passed through while a command
    // disabled them one by one were never entered. Focus that comes back to the field it left
    // (a message box, a menu, another window in between) is no new arrival.
    if (!control || !control->isEnabled() || control->window()->focusWidget() != control)
        return;
    if (control == m_enteredControl)
        return;
    m_enteredControl = control;
    m_cycle->GotFocus(field, kind);
}

void frmEntry::showOptions(int field, QLineEdit *box, const QPoint &at)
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
    QAction *chosen = mnuOptions->exec(at);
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
        return box && box->currentIndex() >= 0 ? FromShown(box->currentText()) : QString();
    }
    const QLineEdit *box = txtEntry.value(field);
    return box ? FromShown(box->text()) : QString();
}

void frmEntry::SetControlText(int field, const QString &text)
{
    if (QLineEdit *box = txtEntry.value(field)) {
        m_programText = true;
        box->setText(ToShown(text));
        m_programText = false;
    }
}

void frmEntry::SelectComboText(int field, const QString &text)
{
    if (QComboBox *box = cboEntry.value(field)) {
        box->setCurrentIndex(-1);
        box->setCurrentIndex(box->findText(ToShown(text), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void frmEntry::ShowComboValue(int field, const QString &text)
{
    QComboBox *box = cboEntry.value(field);
    if (!box)
        return;
    box->setCurrentIndex(-1);
    for (int i = box->count() - 1; i >= 0; --i) {
        if (box->itemData(i, kOwnValueRole).toBool())
            box->removeItem(i);
    }
    const QString shown = ToShown(text);
    int at = box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0 && !shown.isEmpty()) {
        box->addItem(shown);
        at = box->count() - 1;
        box->setItemData(at, true, kOwnValueRole);
    }
    box->setCurrentIndex(at);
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
