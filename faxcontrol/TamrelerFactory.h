#pragma once
// How a container finds the fax control: by its programmatic identifier.

#include <QString>

class QWidget;

inline constexpr const char *kTamrelerProgId = "Brellwood_Tamrel.Tamreler";

// A new instance of the control registered under progId (compared without regard to case),
// or nullptr for an identifier this library does not provide.
QWidget *CreateTamrelControl(const QString &progId, QWidget *parent = nullptr);
