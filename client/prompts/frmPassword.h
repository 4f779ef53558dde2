#pragma once
// The password window: a modal window that answers the host's "~GETPASSWORD~" prompt with one
// plain line, the password typed (OK, or Enter in the box) or a bare carriage return (Exit,
// Escape, the close box, the window destroyed by its owner). The password is neither logged nor
// kept: the box is emptied as soon as the line has gone.
//
// A character the line cannot carry is refused as it is typed or pasted, with a message, and the
// box keeps what it held: one above U+00FF (the host's text is 8-bit), a carriage return or line
// feed (it would end the line early and type the rest into whatever the host asks next), and the
// frame character.

#include "ElidedLabel.h"
#include "PromptDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmPassword : public PromptDialog
{
    Q_OBJECT
public:
    explicit frmPassword(const QString &message, QWidget *parent = nullptr);
    ~frmPassword() override;

    // The dispatcher's show: modal, centred over the main window; returns once the line has gone.
    static void ShowModal(const QString &message);

    QLabel *Label1 = nullptr;
    QLineEdit *txtPwd = nullptr;
    QLabel *Label2 = nullptr;
    ElidedLabel *lblPgm = nullptr;

    void cmdOK_Click() override;

protected:
    void showEvent(QShowEvent *event) override;
    void Unload(bool confirmed) override;

private:
    void refuseCharacters();

    bool m_centred = false;
    QString m_accepted; // the box's text before the edit being checked
};
