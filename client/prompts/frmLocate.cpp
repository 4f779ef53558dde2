// The locator dialog: a search word looked up through the locator's index file.
#include "frmLocate.h"

#include "DynamicArray.h"
#include "HostRequests.h"
#include "Latin1Case.h"
#include "MainFrame.h"
#include "MenuGlobals.h"
#include "PickList.h"
#include "Utilities.h"
#include "frmTelnet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// More keys than this for one word ask for a limiter first.
constexpr int kKeysWithoutLimiter = 8;

// Rewrites the box itself in upper case, so the user sees the form of the word that is searched.
// Only the returned copy is trimmed; the box keeps its blanks.
QString upperTrimmed(QLineEdit *box)
{
    box->setText(Latin1TypedToUpper(box->text()));
    return TrimBlanks(box->text());
}

} // namespace

frmLocate::RecordReader frmLocate::HostReader()
{
    // Sorts ReadRecord's result into the three outcomes. A success takes its record from
    // gReadResult. A failure the host answered (ReadAnswered) means there is no such record. Any
    // other failure fills *text with RequestFailure(), so noAnswer can say why instead of
    // reporting "not found".
    return [](const QString &file, const QString &key, QString *text) {
        if (ReadRecord(file, key)) {
            *text = gReadResult;
            return ReadOutcome::Found;
        }
        if (ReadAnswered())
            return ReadOutcome::NotOnHost;
        *text = RequestFailure();
        return ReadOutcome::NoAnswer;
    };
}

// The reader is passed in so the searches run through whatever reader the caller gives. Locate
// uses HostReader.
frmLocate::frmLocate(RecordReader reader, QWidget *parent) : PromptDialog(parent), m_read(std::move(reader))
{
    setObjectName(QStringLiteral("frmLocate"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Locator"));
    Label1 = new QLabel(tr("Locator Key"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtLocWord = new QLineEdit(this);
    txtLocWord->setObjectName(QStringLiteral("txtLocWord"));
    Label1->setBuddy(txtLocWord);
    lblLimiter = new QLabel(tr("Search Limiter"), this);
    lblLimiter->setObjectName(QStringLiteral("lblLimiter"));
    txtLimiter = new QLineEdit(this);
    txtLimiter->setObjectName(QStringLiteral("txtLimiter"));
    lblLimiter->setBuddy(txtLimiter);
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    lblFound->setTextFormat(Qt::PlainText);
    Elastic1 = new QWidget(this);
    Elastic1->setObjectName(QStringLiteral("Elastic1"));
    cmdOK = new QPushButton(tr("&OK"), Elastic1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdContinue = new QPushButton(tr("&Continue"), Elastic1);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdExit = new QPushButton(tr("&Exit"), Elastic1);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // No button turns into the default when it gets the focus, so Enter in the two boxes reaches
    // the returnPressed connections below.
    for (QPushButton *b : {cmdOK, cmdContinue, cmdExit})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtLocWord, 0, 1);
    grid->addWidget(lblLimiter, 1, 0);
    grid->addWidget(txtLimiter, 1, 1);
    grid->addWidget(lblFound, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout(Elastic1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdContinue);
    buttons->addWidget(cmdExit);
    grid->addWidget(Elastic1, 3, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 200);

    connect(cmdOK, &QPushButton::clicked, this, &frmLocate::cmdOK_Click);
    connect(cmdContinue, &QPushButton::clicked, this, &frmLocate::cmdContinue_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmLocate::cmdExit_Click);
    connect(txtLocWord, &QLineEdit::returnPressed, this, &frmLocate::cmdOK_Click);
    connect(txtLimiter, &QLineEdit::returnPressed, this, &frmLocate::cmdContinue_Click);
    EnterPressesFocusedButton();

    // Load.
    cmdContinue->hide();
    lblFound->hide();
    lblLimiter->hide();
    txtLimiter->hide();
    gLocatorWord.clear();
    gLocatorLimiter.clear();
    txtLocWord->setFocus();
}

frmLocate::~frmLocate() { FinishOnce(); }

bool frmLocate::Locate(const QString &locator)
{
    // The dialog's reads use gLocatorId as the key into LOCATOR, so it must be set before the
    // dialog is built.
    gLocatorId = locator;
    {
        // The dialog lives only in this block. It is gone before the request is sent, and the
        // answer comes out through gLocatorWord and gLocatorLimiter alone.
        frmLocate dialog(HostReader(), MainFrame::exists() ? &MainFrame::instance() : nullptr);
        dialog.exec();
    }
    // An empty word means the dialog was cancelled or left blank: no request is sent, and false is
    // returned.
    if (gLocatorWord.isEmpty())
        return false;
    return RequestLocator(locator, gLocatorWord, gLocatorLimiter);
}

// The disabled word box (set when too many keys are found) is the only marker of the limiter step;
// there is no separate flag.
bool frmLocate::AskingLimiter() const { return !txtLocWord->isEnabled(); }

void frmLocate::showEvent(QShowEvent *event)
{
    PromptDialog::showEvent(event);
    // The dialog is centred on its first show only, over the terminal window when that is loaded,
    // else over the main window.
    if (m_centred)
        return;
    m_centred = true;
    if (frmTelnet::isLoaded())
        CenterForm(&frmTelnet::instance(), this);
    else if (MainFrame::exists())
        CenterForm(&MainFrame::instance(), this);
}

void frmLocate::message(const QString &text)
{
    lblFound->setText(text);
    lblFound->show();
}

void frmLocate::noAnswer(const QString &why)
{
    // A reason that comes back empty is replaced by a general one.
    message(why.isEmpty() ? QStringLiteral("The host did not answer.") : why);
}

void frmLocate::cmdOK_Click()
{
    // The reads wait for the host with the dialog live: a second OK meanwhile is ignored.
    if (Finished() || m_searching || AskingLimiter())
        return;
    lblFound->clear();
    const QString word = upperTrimmed(txtLocWord);
    // A word that is empty after trimming closes the dialog as a cancel. Unload then clears both
    // globals.
    if (word.isEmpty()) {
        gLocatorWord.clear();
        reject();
        return;
    }
    QString locatorItem, indexRecord;
    ReadOutcome locator = ReadOutcome::NoAnswer, index = ReadOutcome::NoAnswer;
    {
        // m_searching is set only while the reads run, so a second OK that arrives while they wait
        // returns at once.
        m_searching = true;
        locator = m_read(QStringLiteral("LOCATOR"), gLocatorId, &locatorItem);
        // The index file is named by attribute 2 of the locator's record. If that record was not
        // found, the index is never read and index stays NoAnswer; the checks below look at the
        // locator's outcome first.
        if (locator == ReadOutcome::Found)
            index = m_read(ExtractValue(locatorItem, 2, 0, 0), word, &indexRecord);
        m_searching = false;
    }
    // The dialog may have been closed while the reads waited; then nothing is shown and nothing is
    // stored.
    if (Finished())
        return;
    if (locator == ReadOutcome::NoAnswer) {
        noAnswer(locatorItem);
        return;
    }
    if (locator == ReadOutcome::NotOnHost) {
        message(QStringLiteral("Locator file ") + gLocatorId + QStringLiteral(" is invalid!"));
        return;
    }
    if (index == ReadOutcome::NoAnswer) {
        noAnswer(indexRecord);
        return;
    }
    if (index == ReadOutcome::NotOnHost) {
        message(QStringLiteral("No records found"));
        return;
    }
    // The keys are the gVM-separated values of attribute 1. For example, 12 values show "12
    // records found" and ask for a limiter. 8 values confirm at once with an empty limiter.
    const int keys = DCount(ExtractValue(indexRecord, 1, 0, 0), gVM);
    if (keys > kKeysWithoutLimiter) {
        message(QString::number(keys) + QStringLiteral(" records found"));
        txtLimiter->show();
        lblLimiter->show();
        cmdContinue->show();
        txtLocWord->setEnabled(false);
        cmdOK->hide();
        // The word is stored now; Continue adds the limiter. If the dialog is left instead, Unload
        // clears both.
        gLocatorWord = word;
        txtLimiter->setFocus();
        return;
    }
    gLocatorWord = word;
    gLocatorLimiter.clear();
    Confirm();
}

void frmLocate::cmdContinue_Click()
{
    if (Finished() || !AskingLimiter())
        return;
    // An empty limiter still confirms, and is handed back as empty.
    gLocatorLimiter = upperTrimmed(txtLimiter);
    Confirm();
}

void frmLocate::Unload(bool confirmed)
{
    // A confirmed close keeps the globals. Any other close (Exit, the close box, an empty word)
    // clears both, so Locate returns false.
    if (confirmed)
        return;
    gLocatorWord.clear();
    gLocatorLimiter.clear();
}
