// The password window that answers the host's "~GETPASSWORD~" prompt.
#include "frmPassword.h"

#include "ElidedLabel.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "PromptAnswer.h"
#include "UiServices.h"
#include "Utilities.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The characters of text that a password line cannot carry, each once.
QString refusedIn(const QString &text)
{
    QString refused;
    for (const QChar c : text) {
        // A character is refused if it lies above U+00FF, is a carriage return or line feed, or
        // appears in gMagic. For example, "a€€" followed by a line feed gives "€" plus the line
        // feed: each refused character once, in the order first met.
        const bool bad = c.unicode() > 0xFF || c == QChar(13) || c == QChar(10) ||
                         (!gMagic.isEmpty() && gMagic.contains(c));
        if (bad && !refused.contains(c))
            refused += c;
    }
    return refused;
}

// Refused characters named for the message: printable ones quoted, the others by their code.
QString named(const QString &refused)
{
    QStringList parts;
    for (const QChar c : refused)
        parts << (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160)
                      ? QStringLiteral("character %1").arg(c.unicode())
                      : QStringLiteral("\"%1\"").arg(c));
    return parts.join(QStringLiteral(", "));
}

} // namespace

frmPassword::frmPassword(const QString &message, QWidget *parent) : PromptDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Password Entry"));
    Label1 = new QLabel(tr("Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(txtPwd);
    Label2 = new QLabel(tr("Program:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // A long program name is cut, never widening the window past the screen.
    lblPgm = new ElidedLabel(this);
    lblPgm->setObjectName(QStringLiteral("lblPgm"));
    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK is the default (Enter in the box presses it); a focused Exit takes the default over
    // while it has the focus, so that the window shows which button Enter presses.
    cmdOK->setDefault(true);
    cmdExit = new QPushButton(tr("&Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtPwd, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(lblPgm, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 180);

    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPassword::cmdExit_Click);
    // textEdited comes only from the user's typing or pasting, so refuseCharacters never runs for
    // the restore that it does itself.
    connect(txtPwd, &QLineEdit::textEdited, this, &frmPassword::refuseCharacters);
    // m_accepted takes only texts with nothing refused, including the restore made by setText. It
    // is therefore always the last acceptable content of the box.
    connect(txtPwd, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (refusedIn(text).isEmpty())
            m_accepted = text;
    });
    EnterPressesFocusedButton();

    // Load.
    lblPgm->setText(Field(message, gFS, 2));
    txtPwd->setFocus();
}

frmPassword::~frmPassword() { FinishOnce(); }

void frmPassword::ShowModal(const QString &message)
{
    frmPassword window(message, MainFrame::exists() ? &MainFrame::instance() : nullptr);
    window.exec();
}

void frmPassword::showEvent(QShowEvent *event)
{
    PromptDialog::showEvent(event);
    if (!m_centred && MainFrame::exists()) {
        m_centred = true;
        CenterForm(&MainFrame::instance(), this);
    }
}

void frmPassword::refuseCharacters()
{
    const QString text = txtPwd->text();
    const QString refused = refusedIn(text);
    if (refused.isEmpty())
        return;
    // The cursor moves back by the number of characters the edit added. For example, with "abc"
    // accepted, pasting x, a line feed and y at the end gives a length of 6 and cursor 6. The
    // cursor becomes 6 − (6 − 3) = 3, the end of the restored "abc". It is clamped to 0 and to the
    // restored length.
    const int cursor = std::max(0, txtPwd->cursorPosition() - int(text.size() - m_accepted.size()));
    txtPwd->setText(m_accepted);
    txtPwd->setCursorPosition(std::min(cursor, int(m_accepted.size())));
    services::MsgBox(QStringLiteral("The password cannot hold ") + named(refused) +
                         QStringLiteral(": the host cannot take it."),
                     services::MsgButtons::Ok, services::MsgIcon::Warning, QStringLiteral("Invalid Entry"));
}

void frmPassword::cmdOK_Click()
{
    if (Finished())
        return;
    // The line is sent and the box emptied before Confirm, so the password is not left in the box
    // once it has gone.
    SendAnswerLine(txtPwd->text());
    txtPwd->clear();
    Confirm();
}

void frmPassword::Unload(bool confirmed)
{
    // Only an unconfirmed close sends a line, a bare return. After OK the line has already gone,
    // so each window sends exactly one. The box is emptied either way.
    if (!confirmed)
        SendAnswerLine(QString());
    txtPwd->clear();
}
