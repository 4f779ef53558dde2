/*
 * Turns property values into the text the fax control works with. An explicit null or a value with
 * no text form is reported as a numbered error. FaxText handles an invalid value first, then the
 * well-known types, then any remaining conversion to QString. FaxTextOrEmpty wraps it for callers
 * that want an empty string on failure.
 */
#include "FaxText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

QVariant FaxNull()
{
    return QVariant::fromValue(nullptr);
}

bool IsFaxNull(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Nullptr;
}

bool FaxText(const QVariant &value, QString &text, FaxCallError &error)
{
    // A QVariant that was never set reads as empty text, not as the null error.
    if (!value.isValid()) {
        text.clear();
        return true;
    }
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        error = {kErrInvalidUseOfNull, QStringLiteral("Invalid use of Null")};
        return false;
    case QMetaType::QString:
        text = value.toString();
        return true;
    case QMetaType::QDate:
        text = QLocale().toString(value.toDate(), QLocale::ShortFormat);
        return true;
    case QMetaType::QDateTime:
        text = QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
        return true;
    case QMetaType::Bool:
        text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    case QMetaType::QByteArray:
        text = QString::fromLatin1(value.toByteArray());
        return true;
    default:
        break;
    }
    // Lists are excluded even when QVariant could convert them, so they fall through to Type
    // mismatch.
    if (value.canConvert<QString>() && value.metaType().id() != QMetaType::QStringList &&
        value.metaType().id() != QMetaType::QVariantList) {
        text = value.toString();
        return true;
    }
    error = {kErrTypeMismatch, QStringLiteral("Type mismatch")};
    return false;
}

QString FaxTextOrEmpty(const QVariant &value)
{
    QString text;
    FaxCallError ignored;
    return FaxText(value, text, ignored) ? text : QString();
}
