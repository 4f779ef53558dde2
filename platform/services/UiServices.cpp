/*
 * Implements the program's dialogs behind a replaceable seam: ui() returns the installed
 * UiServices or, when none is installed, one static QtUi. QtUi builds each Qt dialog on the stack,
 * runs it modally and turns its result into the seam's types, giving back the initial value or
 * nullopt on cancel. Message boxes are widened for their title and given a scrolling text when too
 * tall. ScriptedUi, for tests, records each request and answers from queues.
 */
#include "UiServices.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

#include <cstdlib>

namespace services {

namespace {

// MsgIcon::None, like any value the switch does not return on, maps to NoIcon.
QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The family's own name for the face of the given weight and slant ("Book" for the regular face
// of DejaVu Sans Mono), or "" when it has none of that slant. The font dialog opens on the face
// named like the font's style; a name the family does not use ("Normal") leaves it on another.
// An oblique face counts as slanted (the database's italic flag is set for italic faces only).
QString faceName(const QString &family, bool bold, bool italic)
{
    // The face closest in weight to the wanted one wins; since only a strictly smaller distance
    // replaces it, the first listed style keeps a tie.
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    QString best;
    int bestDistance = 0;
    for (const QString &style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, 12);
        // Faces whose slant differs from the request are skipped, so a family with no italic or
        // oblique face yields an empty name for an italic request.
        if ((face.style() != QFont::StyleNormal) != italic)
            continue;
        const int distance = std::abs(face.weight() - wanted);
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

QString dialogFilter(const FileDialogRequest &req)
{
    // An empty filter lets the dialog show every file.
    return req.filter.isEmpty() ? QStringLiteral("All files (*)") : req.filter;
}

QString presetPath(const FileDialogRequest &req)
{
    // With initialDir "/tmp" and fileName "a.txt" the dialog opens on "/tmp/a.txt"; an absolute
    // fileName, or no initialDir, is used alone.
    if (req.fileName.isEmpty())
        return req.initialDir;
    if (QFileInfo(req.fileName).isAbsolute() || req.initialDir.isEmpty())
        return req.fileName;
    return req.initialDir + QLatin1Char('/') + req.fileName;
}

// A message box is sized to its text and buttons; a title longer than that would be cut off by
// the window manager ("Inv..ry"). The box is made wide enough for its title and the frame's
// buttons beside it.
void fitTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int title = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    // Room for the frame's close button (and a few more), the margins and the icon.
    const int frame = 6 * QFontMetrics(titleFont).height();
    // The spacer sits in a new bottom row spanning every column; its height is zero and fixed, so
    // it only sets a minimum width for the box.
    grid->addItem(new QSpacerItem(title + frame, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// A text taller than the screen would push the box's buttons off it, where no one can press
// them: such a text is shown in a scrolling area that leaves the box on the screen.
void fitHeight(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QScreen *screen =
        box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!grid || !label || !screen)
        return;
    // The box may take two thirds of the screen's available height: 720 pixels of 1080.
    const int room = screen->availableGeometry().height() * 2 / 3;
    if (box.sizeHint().height() <= room)
        return;
    const int index = grid->indexOf(label);
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    auto *scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("qt_msgbox_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(label);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width leaves room for the vertical scroll bar, so the text keeps its own width once the
    // bar shows.
    scroll->setMinimumWidth(label->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    // Everything else in the box keeps its height: with room 720, a box hint of 1000 and a label
    // hint of 900, the other parts take 100 and the text gets at most 620.
    scroll->setMaximumHeight(room - (box.sizeHint().height() - label->sizeHint().height()));
    grid->addWidget(scroll, row, column, rowSpan, columnSpan);
}

class QtUi : public UiServices
{
public:
    MsgResult messageBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                         QWidget *parent) override
    {
        // An empty title falls back to the program title set with setProgramTitle.
        QMessageBox box(toQt(icon), title.isEmpty() ? programTitle() : title, text, QMessageBox::NoButton,
                        parent);
        // Plain text keeps markup-like characters in the message from being taken as rich text.
        box.setTextFormat(Qt::PlainText);
        fitTitle(box);
        switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        // Buttons are set first so that the height measured includes them.
        fitHeight(box);
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Cancel: return MsgResult::Cancel;
        case QMessageBox::Retry: return MsgResult::Retry;
        default: return MsgResult::Ok;
        }
    }

    std::optional<QString> openFileName(const FileDialogRequest &req, QWidget *parent) override
    {
        QFileDialog dlg(parent, req.title, presetPath(req), dialogFilter(req));
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(req.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dlg.setDefaultSuffix(req.defaultExt);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    }

    std::optional<QString> saveFileName(const FileDialogRequest &req, QWidget *parent) override
    {
        QFileDialog dlg(parent, req.title, presetPath(req), dialogFilter(req));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.setDefaultSuffix(req.defaultExt);
        // The option is the negation of the request: confirmOverwrite false switches the question
        // off.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !req.confirmOverwrite);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    }

    std::optional<QString> directoryName(const FileDialogRequest &req, QWidget *parent) override
    {
        QFileDialog dlg(parent, req.title, req.initialDir);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    }

    FontChoice chooseFont(const FontChoice &initial, QWidget *parent) override
    {
        QFont start(initial.name);
        // A size of zero or less opens the dialog at 10 points.
        start.setPointSizeF(initial.size > 0 ? initial.size : 10);
        start.setBold(initial.bold);
        start.setItalic(initial.italic);
        // QFontInfo gives the family the font actually resolved to, so the face is looked up among
        // styles that exist; with no matching face the style name stays unset.
        const QString face = faceName(QFontInfo(start).family(), initial.bold, initial.italic);
        if (!face.isEmpty())
            start.setStyleName(face);
        QFontDialog dlg(start, parent);
        if (dlg.exec() != QDialog::Accepted)
            return initial;
        const QFont f = dlg.selectedFont();
        // Only family, point size and the bold and italic flags come back; the chosen style name
        // is not kept.
        return {f.family(), f.pointSizeF(), f.bold(), f.italic()};
    }

    QColor chooseColor(const QColor &initial, QWidget *parent) override
    {
        QColorDialog dlg(initial, parent);
        if (dlg.exec() != QDialog::Accepted)
            return initial;
        return dlg.selectedColor();
    }
};

QtUi &qtUi()
{
    static QtUi instance;
    return instance;
}

// No implementation installed means ui() uses the static QtUi; setUi(nullptr) restores that.
UiServices *g_current = nullptr;
QString g_title = QStringLiteral("Veltrane GUI");

} // namespace

UiServices &ui() { return g_current ? *g_current : qtUi(); }
void setUi(UiServices *impl) { g_current = impl; }

QString programTitle() { return g_title; }
// Not applicationDisplayName: on X11 Qt appends that to every window caption.
void setProgramTitle(const QString &title) { g_title = title; }

MsgResult ScriptedUi::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                                 QWidget *)
{
    // The title recorded is the one the real box would show, the program title replacing an empty
    // one.
    boxes.push_back({text, buttons, icon, title.isEmpty() ? programTitle() : title});
    if (!boxAnswers.empty()) {
        MsgResult r = boxAnswers.front();
        boxAnswers.pop_front();
        return r;
    }
    // With no queued answer, a Yes/No question gets Yes and every other set of buttons,
    // RetryCancel and OkCancel included, gets Ok.
    return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::Yes : MsgResult::Ok;
}

QStringList ScriptedUi::boxTexts() const
{
    QStringList out;
    for (const Box &b : boxes)
        out << b.text;
    return out;
}

std::optional<QString> ScriptedUi::openFileName(const FileDialogRequest &req, QWidget *)
{
    fileRequests.push_back(req);
    // An empty queue answers as a cancelled dialog does.
    if (fileAnswers.empty())
        return std::nullopt;
    auto r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

std::optional<QString> ScriptedUi::saveFileName(const FileDialogRequest &req, QWidget *parent)
{
    // Save requests share the open queues: they are recorded in fileRequests and answered from
    // fileAnswers in order.
    return openFileName(req, parent);
}

FontChoice ScriptedUi::chooseFont(const FontChoice &initial, QWidget *)
{
    fontRequests.push_back(initial);
    if (fontAnswers.empty())
        return initial;
    const std::optional<FontChoice> r = fontAnswers.front();
    fontAnswers.pop_front();
    // A queued nullopt acts as a cancel and returns the initial font.
    return r.value_or(initial);
}

QColor ScriptedUi::chooseColor(const QColor &initial, QWidget *)
{
    colorRequests.push_back(initial);
    if (colorAnswers.empty())
        return initial;
    const std::optional<QColor> r = colorAnswers.front();
    colorAnswers.pop_front();
    // Likewise a queued nullopt returns the initial colour.
    return r.value_or(initial);
}

} // namespace services
