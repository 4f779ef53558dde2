#pragma once
// The locator dialog: asks for a search word, checks with two record reads that the locator
// gLocatorId exists (file LOCATOR, attribute 2 names its index file) and that the word is in its
// index (attribute 1 of the index record holds the keys, one per value), and, when the index holds
// more than eight keys for the word, asks for a search limiter as well. It hands the word and the
// limiter back in gLocatorWord and gLocatorLimiter (both upper-cased and trimmed); a dialog that
// is left any other way leaves both empty. It never writes to the host itself. A read that gets
// no answer (a lost connection) is said as such, never taken for the host's "not found".

#include "PromptDialog.h"
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLocate : public PromptDialog
{
    Q_OBJECT
public:
    // What a read of a host record came to: the record (in *text), the host's answer that there
    // is no such record, or no answer at all (the connection is lost, the request could not be
    // sent; *text says why).
    enum class ReadOutcome { Found, NotOnHost, NoAnswer };
    using RecordReader = std::function<ReadOutcome(const QString &file, const QString &key, QString *text)>;
    // The reader through the host requests (ReadRecord).
    static RecordReader HostReader();

    explicit frmLocate(RecordReader reader = HostReader(), QWidget *parent = nullptr);
    ~frmLocate() override;

    // The entry window's locate command: gLocatorId = locator, the dialog modal over the terminal
    // window, and when it returned a word the SYLOCATR request with word and limiter (the host
    // answers with a pick list). False when nothing was sent.
    static bool Locate(const QString &locator);

    QLabel *Label1 = nullptr;
    QLineEdit *txtLocWord = nullptr;
    QLabel *lblLimiter = nullptr;
    QLineEdit *txtLimiter = nullptr;
    QLabel *lblFound = nullptr;
    QWidget *Elastic1 = nullptr;
    QPushButton *cmdContinue = nullptr;

    void cmdOK_Click() override;
    void cmdContinue_Click();

    // Asking for the limiter (after a search with more than eight keys).
    bool AskingLimiter() const;

protected:
    void showEvent(QShowEvent *event) override;
    void Unload(bool confirmed) override;

private:
    void message(const QString &text);
    // A read without an answer: why, in place of the host's "not found" messages.
    void noAnswer(const QString &why);

    RecordReader m_read;
    bool m_centred = false;
    bool m_searching = false;
};
