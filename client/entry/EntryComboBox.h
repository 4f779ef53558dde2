#pragma once
// The combo box of an entry field. A screen reader names it by the field's prompt in every state:
// the toolkit's own combo box names itself by its current text once it has one, so that a field
// with a value read into it would be called by that value.

#include <QComboBox>

class EntryComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit EntryComboBox(QWidget *parent = nullptr);
};
