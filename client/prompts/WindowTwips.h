#pragma once
// Window geometry in twips (1/1440 inch), the unit of the host's and the window rules' numbers.
// Boxes are the outer frame of a top-level window in screen coordinates, or of a document
// window's frame within the main window's document area.

#include "PickList.h"

class QWidget;

TwipBox FrameTwips(const QWidget *w);
// Places the frame of w at box (the client area is the box less the frame's borders).
void SetFrameTwips(QWidget *w, const TwipBox &box);
// The available area of w's screen.
TwipBox ScreenTwips(const QWidget *w);
