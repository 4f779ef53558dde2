// What the command-button editor and the function-key editor share.
#include "CommandEditor.h"

#include "SessionSettings.h"
#include "TermSettingsRules.h"
#include "UiServices.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char *const kSentToHost = "sentToHost";

// A line edit drops its selection when the focus leaves it, except for a pop-up. The menu bar
// opened from the keyboard (Alt and the Insert menu's letter) takes the focus first: the
// selection must outlive that too, so that the inserted code replaces it as it does from the mouse.
class CommandBox : public QLineEdit
{
protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        if (event->reason() == Qt::MenuBarFocusReason) {
            QFocusEvent asPopup(QEvent::FocusOut, Qt::PopupFocusReason);
            QLineEdit::focusOutEvent(&asPopup);
            return;
        }
        QLineEdit::focusOutEvent(event);
    }
};

} // namespace

QLineEdit *NewCommandBox(const QString &objectName, bool sentToHost)
{
    auto *box = new CommandBox;
    box->setObjectName(objectName);
    box->setMaxLength(32767);
    box->setProperty(kSentToHost, sentToHost);
    return box;
}

CommandEditor::CommandEditor(const MenuCaptions &captions, QWidget *parent) : QDialog(parent)
{
    auto *root = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    root->setMenuBar(menuBar);

    auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileSave = item(mnuFile, "mnuFileSave", captions.save);
    if (captions.separatorBeforeExit)
        mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuSep1"));
    mnuFileExit = item(mnuFile, "mnuFileExit", captions.exit);
    mnuInsert = menuBar->addMenu(QStringLiteral("&Insert"));
    mnuInsert->setObjectName(QStringLiteral("mnuInsert"));
    mnuInsertReturn = item(mnuInsert, "mnuInsertReturn", captions.insertReturn);
    mnuInsertEscape = item(mnuInsert, "mnuInsertEscape", captions.insertEscape);
    mnuInsert->addSeparator()->setObjectName(
        captions.separatorBeforeExit ? QStringLiteral("mnuSep2") : QStringLiteral("mnuSep1"));
    mnuInsertDos = item(mnuInsert, "mnuInsertDos", captions.insertDos);

    auto *buttons = new QHBoxLayout;
    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    root->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &CommandEditor::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &CommandEditor::cmdCancel_Click);
    connect(mnuFileSave, &QAction::triggered, this, &CommandEditor::cmdOK_Click);
    connect(mnuFileExit, &QAction::triggered, this, &CommandEditor::cmdCancel_Click);
    connect(mnuInsertReturn, &QAction::triggered, this, [this] { insertText(QStringLiteral("^[13]")); });
    connect(mnuInsertEscape, &QAction::triggered, this, [this] { insertText(QStringLiteral("^[27]")); });
    connect(mnuInsertDos, &QAction::triggered, this, [this] { insertText(QStringLiteral("^[DOS]")); });
}

void CommandEditor::setPage(QWidget *page)
{
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, page, 1);
}

void CommandEditor::cmdOK_Click()
{
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        const QString text = box->text();
        // The host takes 8-bit characters only: such a command could never be sent as typed.
        const bool unsendable = box->property(kSentToHost).toBool() &&
                                std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
        // Every box is stored in the session file, which must give it back whole at the next start.
        const QString problem = unsendable && text.size() <= kMaxSettingChars
                                    ? QStringLiteral("This command string holds characters that the host cannot take:\n") + text
                                    : SettingTextProblem(text);
        if (!problem.isEmpty()) {
            services::MsgBox(problem);
            box->setFocus();
            box->selectAll();
            return;
        }
    }
    store();
    accept();
}

void CommandEditor::cmdCancel_Click() { reject(); }

void CommandEditor::insertText(const QString &text)
{
    // The open menu does not take the dialog's focus: this is the control the user was in. Any
    // other control ignores typed text, and so ignores this.
    QLineEdit *box = qobject_cast<QLineEdit *>(focusWidget());
    if (!box)
        return;
    box->insert(text); // at the caret, over the selection, as typing does
    box->setFocus();
}
