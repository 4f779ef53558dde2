#pragma once
// The Connect dialog: host, user id and password of a log-on typed by the user. Connect stores
// them as the session's log-on data (gLoginReady); Browse opens another session file instead.
// One shared instance, created on first use.

#include <QDialog>
#include <QList>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;

class frmConnect : public QDialog
{
    Q_OBJECT
public:
    static frmConnect &instance();
    static bool exists();
    static void unload();

    // Shows the dialog modally (activating it as the rules say). True when Browse chose a new
    // session file: the caller then logs on to that session.
    bool Run();

    QLineEdit *HostName = nullptr;
    QLineEdit *txtUserId = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdConnect = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdBrowse = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmConnect();
    ~frmConnect() override;

    void Activate();
    void Connect();
    void Browse();
    void centre();
    bool framed() const;

    bool m_browsed = false;
    bool m_placing = false; // shown, not yet activated by the window manager (see event())
    QList<QPoint> m_asked;  // the places centre() asked for in this showing
    bool m_centring = false;
    static frmConnect *s_instance;
};
