#pragma once
// The pick-list window: a modal window that answers the host's "~LISTBOX~" / "~LISTBOXF~" prompt
// with one plain line. OK (also a double click or Enter on a line) sends the chosen answer;
// every other way of closing (Cancel, Escape, the close box, the window being destroyed by its
// owner) sends a bare carriage return. Exactly one line leaves per window, on one finishing path.
//
// With an entry screen open (gEntryScreenOpen), the answer sent is also left in gListAnswer,
// which the dispatcher hands to the current entry field; cancelling leaves gListAnswer empty.
//
// The host's geometry places the window's frame, title bar and borders included, as the main
// window's own geometry does.
//
// The list opens with no line chosen (none drawn as current): Enter then cancels. The first
// Down, Up, Home, Page Up or Page Down chooses line 1, End the last line; from then on the line
// drawn as chosen is the line that Enter sends. Whether the answer is the first word or the whole
// line is taken from gListFirstWord when the window loads: a second list shown over it keeps its
// own.

#include "PromptDialog.h"

#include <QRect>
#include <optional>

class QListWidget;
class QPushButton;

class frmList : public PromptDialog
{
    Q_OBJECT
public:
    // Loads the window from the message that opened it (the caption, the lines, the font of the
    // terminal). Placement happens when it is shown.
    explicit frmList(const QString &message, QWidget *parent = nullptr);
    ~frmList() override;

    // The dispatcher's show: modal over the main window; returns once the answer has gone.
    static void ShowModal(const QString &message);

    QListWidget *lstItems = nullptr;
    QWidget *Elastic1 = nullptr;

    void cmdOK_Click() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Unload(bool confirmed) override;

private:
    void place();
    // Puts the frame at m_wantedFrame, with the frame's borders as well known as they are now.
    void applyWantedFrame();

    QString m_geometry;
    bool m_firstWord = false;
    bool m_placed = false;
    // The host's placement, in pixels, of the whole window (frame included); kept until the window
    // manager has framed the window, when it is applied again with the frame's real borders.
    std::optional<QRect> m_wantedFrame;
    // Times the wanted frame was put again after the window manager framed the window.
    int m_framePlacings = 0;
};
