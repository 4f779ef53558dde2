// The pick-list window that answers the host's "~LISTBOX~" prompt.
#include "frmList.h"

#include "MainFrame.h"
#include "MenuGlobals.h"
#include "PickList.h"
#include "PromptAnswer.h"
#include "Utilities.h"
#include "VT.h"
#include "WindowTwips.h"
#include "frmTelnet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Size of the window as designed, kept by a geometry part that is not a number.
constexpr int kDesignWidth = 5400;
constexpr int kDesignHeight = 4200;

// The borders a window manager puts around a window: the window's own once it has been framed,
// else those of the main window (framed by the same window manager), else none.
QMargins frameBorders(const QWidget *w, const QWidget *main)
{
    const QMargins own = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
    if (!own.isNull() || !main || !main->windowHandle())
        return own;
    return main->windowHandle()->frameMargins();
}

int twips(int px, double tpp) { return int(std::lround(px * tpp)); }
int pixels(int tw, double tpp) { return int(std::lround(tw / tpp)); }

QWidget *mainWindow() { return MainFrame::exists() ? &MainFrame::instance() : nullptr; }

} // namespace

frmList::frmList(const QString &message, QWidget *parent) : PromptDialog(parent)
{
    setObjectName(QStringLiteral("frmList"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("File Listing"));
    lstItems = new QListWidget(this);
    lstItems->setObjectName(QStringLiteral("lstItems"));
    lstItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lstItems->installEventFilter(this);
    Elastic1 = new QWidget(this);
    Elastic1->setObjectName(QStringLiteral("Elastic1"));
    cmdOK = new QPushButton(tr("&OK"), Elastic1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdExit = new QPushButton(tr("&Cancel"), Elastic1);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {cmdOK, cmdExit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout(Elastic1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstItems, 1);
    layout->addWidget(Elastic1);
    // The host's geometry decides the size, also below what the layout would ask for.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(1, 1);

    connect(cmdOK, &QPushButton::clicked, this, &frmList::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmList::cmdExit_Click);
    connect(lstItems, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    EnterPressesFocusedButton();

    // Load.
    const PickListMessage m = ParsePickList(message);
    m_geometry = m.geometry;
    setWindowTitle(m.caption);
    if (frmTelnet::isLoaded()) {
        const VTFont f = frmTelnet::instance().VT2201->Font();
        QFont font = lstItems->font();
        if (!f.Name.isEmpty())
            font.setFamily(f.Name);
        if (f.Size > 0)
            font.setPointSizeF(f.Size);
        font.setBold(f.Bold);
        lstItems->setFont(font);
    }
    lstItems->addItems(m.lines);
    // Nothing chosen, and nothing drawn as current: the focus must not make line 1 current.
    lstItems->setCurrentIndex(QModelIndex());
    m_firstWord = gListFirstWord;
    resize(int(kDesignWidth / TwipsPerPixel(this)), int(kDesignHeight / TwipsPerPixel(this)));
    QApplication::restoreOverrideCursor();
}

frmList::~frmList()
{
    // Destroyed without closing (its owner went first): the host still gets its line.
    FinishOnce();
}

void frmList::ShowModal(const QString &message)
{
    frmList window(message, mainWindow());
    window.exec();
}

void frmList::showEvent(QShowEvent *event)
{
    PromptDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        place();
    }
}

void frmList::place()
{
    QWidget *main = mainWindow();
    const TwipBox mainBox = main ? FrameTwips(main) : ScreenTwips(this);
    const double tpp = TwipsPerPixel(this);
    // Not framed yet: the frame is the window as designed with the borders it is going to get.
    const QRect designFrame = geometry().marginsAdded(frameBorders(this, main));
    const TwipBox design{twips(designFrame.top(), tpp), twips(designFrame.left(), tpp),
                         twips(designFrame.width(), tpp), twips(designFrame.height(), tpp)};
    const std::optional<TwipBox> box = PickListGeometry(m_geometry, mainBox, design);
    if (!box) {
        if (main)
            CenterForm(main, this);
        else
            CenterOnScreen(this);
        return;
    }
    const TwipBox b = KeepOnScreen(*box, ScreenTwips(this));
    m_wantedFrame =
        QRect(pixels(b.left, tpp), pixels(b.top, tpp), pixels(b.width, tpp), pixels(b.height, tpp));
    applyWantedFrame();
    if (windowHandle())
        windowHandle()->installEventFilter(this);
}

void frmList::applyWantedFrame()
{
    if (!m_wantedFrame)
        return;
    const QRect client = m_wantedFrame->marginsRemoved(frameBorders(this, mainWindow()));
    setGeometry(client.left(), client.top(), std::max(1, client.width()), std::max(1, client.height()));
}

void frmList::cmdOK_Click()
{
    if (Finished())
        return;
    const QList<QListWidgetItem *> selected = lstItems->selectedItems();
    if (selected.isEmpty()) {
        cmdExit_Click();
        return;
    }
    const QString answer = PickListAnswer(selected.first()->text(), m_firstWord);
    SendAnswerLine(answer);
    if (gEntryScreenOpen)
        gListAnswer = answer;
    Confirm();
}

// Unload: without a confirmed answer the host gets a bare carriage return.
void frmList::Unload(bool confirmed)
{
    if (confirmed)
        return;
    SendAnswerLine(QString());
    gListAnswer.clear();
}

bool frmList::eventFilter(QObject *watched, QEvent *event)
{
    // Framed and mapped by the window manager: the frame's borders are known now, or on a busy
    // machine only after a later move (while the window manager builds the frame, Qt may read
    // borders that are not yet the real ones). So the wanted frame is put again on each exposure
    // and move until the window's own borders are known and the frame is where it was wanted; a
    // few tries at most, so that a window manager that will not grant it, or the user, has the
    // last word.
    const bool placedAgain = event->type() == QEvent::Expose || event->type() == QEvent::Move;
    if (watched == windowHandle() && placedAgain && m_wantedFrame && windowHandle()->isExposed()) {
        const bool ownBorders = !windowHandle()->frameMargins().isNull();
        if ((ownBorders && frameGeometry() == *m_wantedFrame) || m_framePlacings >= 8) {
            m_wantedFrame.reset();
        } else {
            if (ownBorders)
                ++m_framePlacings;
            QMetaObject::invokeMethod(
                this, [this] { applyWantedFrame(); }, Qt::QueuedConnection);
        }
    }
    if (watched == lstItems && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
        // From "nothing chosen" the first move chooses line 1 (End the last line) rather than
        // moving on from a line that was never chosen.
        const bool move = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Home ||
                          key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        if (move && lstItems->count() > 0 && lstItems->selectedItems().isEmpty()) {
            lstItems->setCurrentRow(key == Qt::Key_End ? lstItems->count() - 1 : 0,
                                    QItemSelectionModel::ClearAndSelect);
            return true;
        }
    }
    return PromptDialog::eventFilter(watched, event);
}
