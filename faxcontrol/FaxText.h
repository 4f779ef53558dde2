#pragma once
// The text form of a property value, as the control reads its properties for a fax job.

#include "FaxCallError.h"

#include <QString>
#include <QVariant>

// An explicit null: a value that has no text form (unlike an empty value, which reads as "").
QVariant FaxNull();
bool IsFaxNull(const QVariant &value);

// Fills text and returns true, or fills error and returns false for a null or for a value that
// has no text form. Empty reads as ""; a date reads in the short date form of the locale.
bool FaxText(const QVariant &value, QString &text, FaxCallError &error);

// The text form, or "" for a value without one; for the Let rules, which accept any value.
QString FaxTextOrEmpty(const QVariant &value);
