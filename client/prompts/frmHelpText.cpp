// The help-text window opened by the host's "~FIELDHELP~".
#include "frmHelpText.h"

#include "ElidedLabel.h"
#include "HelpText.h"
#include "HostChannel.h"
#include "HostRequests.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "ProgramLogo.h"
#include "PromptAnswer.h"
#include "SessionCommands.h"
#include "UiServices.h"
#include "Utilities.h"
#include "frmTelnet.h"

#include <QIcon>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

// The one loaded window: ShowModeless sets it and finished() clears it, so ShowModeless,
// BringForward and Unload act on it or do nothing.
frmHelpText *frmHelpText::s_instance = nullptr;

HelpTextPresence &HelpTextPresence::instance()
{
    // A single function-local object, created on first use, so every listener connects to the same
    // changed() signal.
    static HelpTextPresence presence;
    return presence;
}

namespace {

// Window size as designed, in pixels at 96 dots per inch.
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 420;

QFont fixedsys()
{
    // The TypeWriter hint and fixed pitch let Qt fall back to another monospaced face where this
    // family is not installed.
    QFont f(QStringLiteral("Fixedsys"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

// The box's text with every character as it stands, the host's non-breaking spaces included
// (toPlainText() turns them into plain spaces); line breaks become "\n".
QString boxText(const QPlainTextEdit *box)
{
    QString text = box->document()->toRawText();
    // In raw text each block break is U+2029 and each soft break U+2028; both become "\n", so the
    // text handed on has ordinary line ends.
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

// Refused characters named for the message: each shown, the marks also by their code.
QString named(const QString &refused)
{
    // Control codes (below 32, and 127 to 159) have no visible form and are named only by code;
    // other Latin-1 characters are shown with their code, and those above 0xFF are shown alone. A
    // tab gives "character 9" and "é" gives "é" (character 233).
    QStringList parts;
    for (const QChar c : refused)
        parts << (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160)
                      ? QStringLiteral("character %1").arg(c.unicode())
                  : c.unicode() <= 0xFF ? QStringLiteral("\"%1\" (character %2)").arg(c).arg(c.unicode())
                                        : QStringLiteral("\"%1\"").arg(c));
    return parts.join(QStringLiteral(", "));
}

// The help text's box. What it cannot hold is refused where it is typed, pasted or dropped (the
// edit is dropped whole, the user told once it has been); Tab moves the focus on, so that Save
// and Exit are reached by the keyboard.
class HelpTextBox : public QPlainTextEdit
{
public:
    explicit HelpTextBox(QWidget *parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // A refused key is eaten before the base class sees it, so none of its text reaches the
        // box.
        if (refused(event->text())) {
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (refused(event->commitString())) {
            // An event with an empty commit and no attributes ends the composition, so the
            // half-typed preedit text is cleared along with the dropped commit.
            QInputMethodEvent dropped(QString(), {});
            QPlainTextEdit::inputMethodEvent(&dropped);
            event->accept();
            return;
        }
        QPlainTextEdit::inputMethodEvent(event);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        // Pastes and drops come through here. Refused text cancels the whole insertion, and data
        // without text goes to the base class unchecked.
        if (source->hasText() && refused(source->text()))
            return;
        QPlainTextEdit::insertFromMimeData(source);
    }

private:
    bool refused(const QString &typed)
    {
        const QString refused = HelpRefusedCharacters(typed);
        if (refused.isEmpty())
            return false;
        // The warning is queued, so the key, input-method or drop handler returns and its event is
        // finished before the message box opens its own event loop.
        QMetaObject::invokeMethod(
            this,
            [text = QStringLiteral("The help text cannot hold ") + named(refused) +
                    QStringLiteral(": the host would not store it as it is shown.")] {
                services::MsgBox(text, services::MsgButtons::Ok, services::MsgIcon::Warning,
                                 QStringLiteral("Invalid Entry"));
            },
            Qt::QueuedConnection);
        return true;
    }
};

} // namespace

frmHelpText *frmHelpText::loaded() { return s_instance; }

void frmHelpText::ShowModeless(const QString &message)
{
    // Only the first call builds the window from message; later calls leave the open window's key,
    // title and text as they are.
    if (!s_instance)
        s_instance = new frmHelpText(message);
    BringForward();
}

void frmHelpText::BringForward()
{
    frmHelpText *w = s_instance;
    if (!w)
        return;
    w->m_subWindow->show();
    w->m_subWindow->raise();
    MainFrame::instance().mdiArea->setActiveSubWindow(w->m_subWindow);
    w->txtHelp->setFocus();
}

// Goes through closeWindow, so closeEvent's rules decide; they may ask to save, and the window
// stays open if the close is ignored.
void frmHelpText::Unload()
{
    if (s_instance)
        s_instance->closeWindow();
}

frmHelpText::frmHelpText(const QString &message)
{
    setObjectName(QStringLiteral("frmHelpText"));
    setWindowIcon(QIcon(ProgramLogo()));
    setWindowTitle(tr("Help Text"));
    // A long title is cut, never widening the window past the screen.
    lblTitle = new ElidedLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(fixedsys());
    txtHelp = new HelpTextBox(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setFont(fixedsys());
    txtHelp->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdSave = new QPushButton(tr("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(tr("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(txtHelp, 1);
    layout->addLayout(buttons);

    mnuFile = new QMenu(tr("&File"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSave = mnuFile->addAction(tr("&Save"));
    mnuFileSave->setObjectName(QStringLiteral("mnuFileSave"));
    mnuFileExit = mnuFile->addAction(tr("&Exit"));
    mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    mnuHelp = new QMenu(tr("&Help"), this);
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = mnuHelp->addAction(tr("&About"));
    mnuHelpAbout->setObjectName(QStringLiteral("mnuHelpAbout"));

    // A document window has no default button: without this, Enter on a button that the user
    // reached by Tab would do nothing.
    cmdSave->installEventFilter(this);
    cmdExit->installEventFilter(this);
    connect(cmdSave, &QPushButton::clicked, this, &frmHelpText::cmdSave_Click);
    connect(mnuFileSave, &QAction::triggered, this, &frmHelpText::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmHelpText::cmdExit_Click);
    connect(mnuFileExit, &QAction::triggered, this, &frmHelpText::cmdExit_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, [] { session::ShowAbout(); });

    // Load.
    gHelpKey = Field(message, gFS, 2);
    m_helpKey = gHelpKey;
    const QString program = Field(message, gFS, 3);
    const HelpRecordText help = HelpTextFromRecord(Field(message, gFS, 4));
    setWindowTitle(QStringLiteral("Help Key - ") + gHelpKey + QStringLiteral("  Pgm/Menu - ") + program);
    lblTitle->setText(help.title);
    txtHelp->setPlainText(help.text);
    // Connected only after the text is loaded, so loading is not an edit. From here on, every
    // change sets m_changed, an undo back to the original text included.
    connect(txtHelp, &QPlainTextEdit::textChanged, this, [this] { m_changed = true; });
    m_changed = false;
    // gHelpLoaded and the signal go up together here; finished() lowers both.
    gHelpLoaded = 1;
    emit HelpTextPresence::instance().changed();

    // Scales the design size by TwipsPerPixel over 15: the window is 640 by 420 at 15 twips per
    // pixel, and 512 by 336 at 12.
    resize(int(kDesignWidth * TwipsPerPixel(this) / 15), int(kDesignHeight * TwipsPerPixel(this) / 15));
    m_subWindow = MainFrame::instance().mdiArea->addSubWindow(this);
    m_subWindow->setObjectName(QStringLiteral("frmHelpTextFrame"));
    // Takes the larger of the frame's size hint and the widget's size in each direction, so the
    // frame does not cut the designed size.
    m_subWindow->resize(m_subWindow->sizeHint().expandedTo(size()));
    // The window is centred over the terminal window only when one is loaded; otherwise the
    // document area's own placement stands.
    if (frmTelnet::isLoaded())
        CenterForm(&frmTelnet::instance(), m_subWindow);
}

frmHelpText::~frmHelpText()
{
    // Destroyed without closing (the main window went first): the host still gets its line.
    finished();
    if (!m_done) {
        m_done = true;
        SendAnswerLine(QString());
    }
}

void frmHelpText::finished()
{
    // Only the window that is still registered clears the shared state, so a second call
    // (closeEvent, then the destructor) does nothing.
    if (s_instance == this) {
        s_instance = nullptr;
        gHelpLoaded = 0;
        emit HelpTextPresence::instance().changed();
    }
}

QList<QAction *> frmHelpText::MenuBarActions() const { return {mnuFile->menuAction(), mnuHelp->menuAction()}; }

bool frmHelpText::store()
{
    // m_action becomes SAVE and stays so after a successful store; that is what the close rules
    // see when Save then closes the window.
    m_action = QStringLiteral("SAVE");
    m_changed = false;
    const QString shown = boxText(txtHelp);
    const QString text = HelpTextForHost(shown);
    // WriteHelpText may let events run while the host answers, and the window can be destroyed
    // meanwhile. self tells afterwards whether it still exists, and m_storing makes Save, Exit and
    // closeEvent wait.
    QPointer<frmHelpText> self(this);
    m_storing = true;
    gHelpKey = m_helpKey;
    const bool stored = WriteHelpText(text, 70, HelpLineSeparator(shown));
    // The window went during the write, so no member may be touched; only the result is returned.
    if (!self)
        return stored;
    m_storing = false;
    if (stored) {
        // Stored: the host has had its answer, so neither closeEvent nor the destructor sends the
        // bare carriage return.
        m_done = true;
        return true;
    }
    // Not stored: the edits stay, and closing asks again.
    m_action = QStringLiteral("EXIT");
    m_changed = true;
    const HostChannel *channel = HostChannel::Active();
    // With a live connection nothing is said here.
    if (!channel || !channel->IsConnected())
        services::MsgBox(QStringLiteral("The help text cannot be stored: there is no connection to the host. "
                                        "Your changes are still in the window."));
    return false;
}

void frmHelpText::cmdSave_Click()
{
    // Ignored while the window is already closing or a store is running, so a repeated click
    // cannot start a second write or a second close.
    if (m_closing || m_storing)
        return;
    m_action = QStringLiteral("EXIT");
    // Without edits, Save only closes. A store that fails leaves the window open with m_changed
    // set again.
    if (m_changed && !store())
        return;
    closeWindow();
}

void frmHelpText::cmdExit_Click()
{
    if (m_closing || m_storing)
        return;
    m_action = QStringLiteral("EXIT");
    closeWindow();
}

// Save, Exit and Unload all close the window through its subwindow frame in the document area.
void frmHelpText::closeWindow() { m_subWindow->close(); }

bool frmHelpText::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == cmdSave || watched == cmdExit)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Enter, or Enter on the keypad, is taken; with Shift, Ctrl or Alt held, the
        // key goes on to the button as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            auto *button = static_cast<QPushButton *>(watched);
            if (button->isEnabled())
                button->click();
            // The key is eaten even when the button is disabled, so Enter never reaches another
            // handler.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmHelpText::closeEvent(QCloseEvent *event)
{
    // Once the rules have let the window go, later close events pass without asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    // While the host is storing the text, the answer decides how the window ends.
    if (m_storing) {
        event->ignore();
        return;
    }
    // The message box runs its own event loop, during which the window can be destroyed; self
    // tells whether any member may still be touched.
    QPointer<frmHelpText> self(this);
    bool sendReturn = false;
    // HelpCloseRule chooses from the edit flag and the last action: ask, close quietly, or close
    // after the bare return. HelpSaveAnswer maps the box's reply onto saving, closing with the
    // return, or staying open.
    switch (HelpCloseRule(m_changed, m_action)) {
    case HelpCloseStep::AskToSave: {
        const services::MsgResult answer =
            services::MsgBox(QStringLiteral("Changes have been made! Do you wish to save the changes?"),
                             services::MsgButtons::YesNoCancel, services::MsgIcon::None,
                             QStringLiteral("Help Text Changed"));
        if (!self)
            return;
        switch (HelpSaveAnswer(answer)) {
        case HelpAnswerStep::Save:
            // A failed store keeps the window open with its edits by ignoring the close; if the
            // window vanished during the store, nothing more is done.
            if (!store() || !self) {
                if (self)
                    event->ignore();
                return;
            }
            break;
        case HelpAnswerStep::SendReturnAndClose:
            sendReturn = true;
            break;
        case HelpAnswerStep::StayOpen:
            event->ignore();
            return;
        }
        break;
    }
    case HelpCloseStep::Close:
        break;
    case HelpCloseStep::SendReturnAndClose:
        sendReturn = true;
        break;
    }
    // These are set for every step that closes, so the destructor sends no second line. A plain
    // Close, such as after a successful store, sends nothing here.
    m_closing = true;
    m_done = true;
    if (sendReturn)
        SendAnswerLine(QString());
    // finished() clears s_instance now, so a new "~FIELDHELP~" opens a fresh window even before
    // this one is destroyed.
    finished();
    event->accept();
}
