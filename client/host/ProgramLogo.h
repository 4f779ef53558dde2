#pragma once
// The program's picture (About box, window icons): a terminal screen with a prompt.

#include <QPixmap>

QPixmap ProgramLogo();
