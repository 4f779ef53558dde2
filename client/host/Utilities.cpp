// Helpers on delimited strings, window placement and the terminal copy rule.
#include "Utilities.h"

#include "MenuGlobals.h"

QString TrimBlanks(const QString &s, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    while (left && b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (right && e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

int CountDelimiters(const QString &s, const QString &d)
{
    if (s.isEmpty() || d.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = s.indexOf(d, from)) >= 0) {
        ++count;
        from += d.size();
    }
    return count;
}

int DCount(const QString &s, const QString &d) { return CountDelimiters(s, d) + 1; }

QString Field(const QString &s, const QString &d, int n)
{
    if (s.isEmpty() || n < 1 || d.isEmpty())
        return QString();
    // The text is read as if it ended with the delimiter; a piece needs its closing delimiter.
    const bool endsWithDelimiter = d.size() == 1 && s.endsWith(d);
    qsizetype start = 0;
    for (int piece = 1;; ++piece) {
        const qsizetype next = s.indexOf(d, start);
        if (next < 0) {
            // The appended delimiter closes the last piece.
            if (piece == n && !endsWithDelimiter)
                return s.mid(start);
            return QString();
        }
        if (piece == n)
            return s.mid(start, next - start);
        start = next + d.size();
    }
}

int LocateField(const QString &v, const QString &s, const QString &d)
{
    if (d.isEmpty())
        return -1;
    // One pass over the pieces instead of calling Field once per piece.
    const int pieces = DCount(s, d);
    qsizetype start = 0;
    for (int i = 1; i <= pieces; ++i) {
        qsizetype next = s.indexOf(d, start);
        const qsizetype end = next < 0 ? s.size() : next;
        if (QStringView(s).mid(start, end - start) == v)
            return i;
        if (next < 0)
            break;
        start = next + d.size();
    }
    return -1;
}

QString ReplaceAll(const QString &f, const QString &r, QString &t)
{
    if (f.isEmpty() || r.contains(f))
        return t;
    qsizetype p;
    // Rescans from the start after each replacement: a replacement can join two halves of f.
    // Resuming just before the replacement is equivalent and keeps this linear in practice.
    qsizetype from = 0;
    while ((p = t.indexOf(f, from)) >= 0) {
        t.replace(p, f.size(), r);
        from = qMax<qsizetype>(0, p - f.size() + 1);
    }
    return t;
}

QString SelectionClipboardText(const QString &screenText, int selStart, int selLength)
{
    const QString sel = screenText.mid(qMax(0, selStart - 1), qMax(0, selLength));
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    const int pieces = DCount(sel, crlf);
    qsizetype start = 0;
    for (int i = 1; i <= pieces; ++i) {
        const qsizetype next = sel.indexOf(crlf, start);
        QString line = sel.mid(start, next < 0 ? -1 : next - start);
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
            --end;
        line.truncate(end);
        out += line + crlf;
        if (next < 0)
            break;
        start = next + crlf.size();
    }
    return out;
}

// ---- clipboard and window placement ---------------------------------------------------------

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

void CopySelectionToClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(SelectionClipboardText(gScreenText, gSelStart, gSelLength));
}

// Placement works in twips, as the window rules are written; Qt positions are pixels.
double TwipsPerPixel(const QWidget *w)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

namespace {

struct TwipRect {
    double left, top, width, height;
};

TwipRect frameTwips(const QWidget *w, double tpp)
{
    QRect r = w->frameGeometry();
    if (!w->isWindow() && w->parentWidget())
        r.moveTopLeft(w->parentWidget()->mapToGlobal(r.topLeft()));
    return {r.left() * tpp, r.top() * tpp, r.width() * tpp, r.height() * tpp};
}

QSizeF screenTwips(const QWidget *w, double tpp)
{
    const QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    return QSizeF(g.width() * tpp, g.height() * tpp);
}

void moveToTwips(QWidget *w, double left, double top, double tpp)
{
    QPoint p(qRound(left / tpp), qRound(top / tpp));
    if (!w->isWindow() && w->parentWidget())
        p = w->parentWidget()->mapFromGlobal(p);
    w->move(p);
}

} // namespace

void CenterForm(const QWidget *reference, QWidget *w)
{
    if (!reference || !w)
        return;
    const double tpp = TwipsPerPixel(w);
    const TwipRect ref = frameTwips(reference, tpp);
    const TwipRect me = frameTwips(w, tpp);
    const QSizeF screen = screenTwips(w, tpp);
    double left = ref.left + (ref.width - me.width) / 2;
    if (left + me.width > screen.width())
        left = screen.width() - me.width;
    // The Connect dialog sits lower: five sixths of the free height lies above it.
    const double k = w->objectName() == QLatin1String("frmConnect") ? 1.2 : 2.0;
    double top = ref.top + (ref.height - me.height) / k;
    if (top + me.height > screen.height())
        top = screen.height() - me.height;
    moveToTwips(w, left, top, tpp);
}

void CenterOnScreen(QWidget *w)
{
    if (!w)
        return;
    const double tpp = TwipsPerPixel(w);
    const TwipRect me = frameTwips(w, tpp);
    const QSizeF screen = screenTwips(w, tpp);
    double left = (screen.width() - me.width) / 2;
    if (left < 0 || left + me.width > screen.width())
        left = 0;
    double top = std::nearbyint((screen.height() - me.height) / 2);
    if (top < 0 || top + me.height > screen.height())
        top = 0;
    moveToTwips(w, left, top, tpp);
}
