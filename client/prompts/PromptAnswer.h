#pragma once
// The one way the prompt windows answer the host: a plain line (the text and one carriage
// return, no frame) through the terminal's Telnet control. Without a terminal window the line
// goes nowhere; the text is never logged (it may be a password).

#include <QString>

void SendAnswerLine(const QString &answer);
