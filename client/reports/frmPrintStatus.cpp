// The small status window of a report print.
#include "frmPrintStatus.h"

#include "Utilities.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Ends loop once window is exposed (or hidden again).
class ExposeWatch : public QObject
{
public:
    ExposeWatch(QWindow *window, QEventLoop *loop) : m_window(window), m_loop(loop)
    {
        window->installEventFilter(this);
    }
    ~ExposeWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Hide) &&
            (m_window->isExposed() || !m_window->isVisible()))
            m_loop->quit();
        return false;
    }

private:
    QPointer<QWindow> m_window;
    QEventLoop *m_loop;
};

} // namespace

frmPrintStatus::frmPrintStatus(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintStatus"));
    setWindowTitle(tr("Print Status"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    Label1 = new QLabel(tr("Now printing To:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblPrinter = new QLabel(this);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPrinter->setTextFormat(Qt::PlainText);
    lblPrinter->setWordWrap(true);
    lblPrinter->setMinimumWidth(280);
    // Room for the printer, font name and font size from the start: the window then keeps its
    // size when the font lines arrive, in the middle of a print that lets nothing redraw it.
    lblPrinter->setMinimumHeight(lblPrinter->fontMetrics().lineSpacing() * 3);
    cmdOK = new QPushButton(tr("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lblPrinter, 1);
    layout->addWidget(cmdOK, 0, Qt::AlignHCenter);
}

void frmPrintStatus::ShowNow()
{
    adjustSize();
    CenterOnScreen(this);
    show();
    // A new window can be drawn only once the window system has mapped it, which takes a round
    // trip through the window manager; the print that follows does not yield, so wait for that
    // here (window-system events only, no user input; bounded, in case it never comes).
    if (QWindow *handle = windowHandle(); handle && !handle->isExposed()) {
        QEventLoop loop;
        ExposeWatch watch(handle, &loop);
        QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
}

void frmPrintStatus::SetPrinterText(const QString &text)
{
    lblPrinter->setText(text);
    const QSize wanted = sizeHint().expandedTo(size());
    if (wanted != size())
        resize(wanted);
    repaint();
}
