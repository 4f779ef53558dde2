/*
 * A fixed-size fax widget that holds its properties as `QVariant` members and sends faxes through
 * the `LFS32_40` wrappers. Each setter stores the value, normalising `FaxType` and
 * `SendCoverPage`, and emits `propertyChanged`. `LetProperty`/`GetProperty` map a name or dispatch
 * id through the member table onto Qt's property system. `InitProperties`, `ReadProperties` and
 * `WriteProperties` walk the persisted-property list with its defaults. `Send` and `GetFaxStatus`
 * each log in, run their library steps in order and log out. Library failures are reported through
 * out-parameters; a text that cannot be converted, or an export that cannot be reached, is
 * returned as a `FaxCallError`.
 */
#include "Tamreler.h"

#include "FaxPropertyBag.h"
#include "FaxText.h"
#include "LFS32_40.h"
#include "TamrelerMembers.h"

#include <QDate>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <cstring>

namespace {

// The first character of the value's text form as an ASCII capital; 0 for none.
char firstLetter(const QVariant &value)
{
    // Example: "yes" gives 'Y' and "file" gives 'F'. A first character outside ASCII, such as 'é',
    // gives 0, which matches no option.
    const QString text = FaxTextOrEmpty(value);
    if (text.isEmpty())
        return 0;
    const char16_t c = text.front().unicode();
    if (c >= u'a' && c <= u'z')
        return static_cast<char>(c - u'a' + 'A');
    return c < 0x80 ? static_cast<char>(c) : 0;
}

struct StatusEntry
{
    qint32 code;
    const char *text;
};

// `StatusText` searches this table from the top; codes not listed have no text.
const StatusEntry kStatus[] = {
    {1, "Fax status changing"},
    {10, "Outgoing, assigned to newly added faxes"},
    {11, "Outgoing, the fax has been scheduled"},
    {12, "Outgoing, the fax is waiting to become ready"},
    {13, "Outgoing, the fax has been paused"},
    {14, "Outgoing, the fax is ready to send"},
    {20, "Outgoing, the fax is being sent"},
    {21, "Incoming, the fax is being received"},
    {30, "Outgoing, the fax has bencountered a terminal error & should be removed"},
    {31, "Outgoing, a delivery attempted has failed"},
    {32, "Outgoing, the fax has been successfully delivered"},
    {33, "Incoming, the fas has been successfully received"},
    {34, "User/Administrator has requested the fax to be removed"},
    {35, "Incoming, the fax attachment(s) have been read"},
};

// The error number to report for a failed step: the kept error, never 0, since callers take 0
// as success.
qint32 reportable(qint32 keptError)
{
    // Example: a kept error of 0 gives `kLfsUnexplainedFailure`; any other number is passed on
    // unchanged.
    return keptError != 0 ? keptError : kLfsUnexplainedFailure;
}

} // namespace

Tamreler::Tamreler(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tamreler"));
    applyFixedSize();
}

Tamreler::~Tamreler() = default;

// ---- Properties ---------------------------------------------------------------------------

void Tamreler::letPlain(QVariant &member, const QVariant &value, const char *name)
{
    // The value is stored exactly as given, with no type conversion.
    member = value;
    emit propertyChanged(QString::fromLatin1(name));
}

// An empty stored date (an empty value or "") becomes today's date at the first read and stays
// until the next Let; so a form saved without a cover date stores the day it was saved.
QVariant Tamreler::CoverDate()
{
    // Only an invalid value or an empty string counts as empty. Any other value, such as a `QDate`
    // or "tomorrow", is returned as stored.
    const bool empty = !m_CoverDate.isValid() ||
                       (m_CoverDate.metaType().id() == QMetaType::QString && m_CoverDate.toString().isEmpty());
    if (empty)
        m_CoverDate = QDate::currentDate();
    return m_CoverDate;
}

void Tamreler::setCoverDate(const QVariant &value)
{
    letPlain(m_CoverDate, value, "CoverDate");
}

// "File" or "Text" by the first letter; any other value keeps what is stored (which is still
// empty on an instance whose properties are being read from a saved form).
void Tamreler::setFaxType(const QVariant &value)
{
    const char c = firstLetter(value);
    if (c == 'F')
        m_FaxType = QStringLiteral("File");
    else if (c == 'T')
        m_FaxType = QStringLiteral("Text");
    // The signal is emitted even when the value was ignored and nothing changed.
    emit propertyChanged(QStringLiteral("FaxType"));
}

void Tamreler::setSendCoverPage(const QVariant &value)
{
    // Anything not starting with 'Y' or 'y', including an empty value, becomes "No". So "yep"
    // gives "Yes" and "Nope" gives "No".
    m_SendCoverPage = firstLetter(value) == 'Y' ? QStringLiteral("Yes") : QStringLiteral("No");
    emit propertyChanged(QStringLiteral("SendCoverPage"));
}

QVariant Tamreler::CoverSubject() const
{
    return m_CoverSubject;
}

void Tamreler::setCoverSubject(const QVariant &value)
{
    letPlain(m_CoverSubject, value, "CoverSubject");
}

QVariant Tamreler::CoverRecipientName() const
{
    return m_CoverRecipientName;
}

void Tamreler::setCoverRecipientName(const QVariant &value)
{
    letPlain(m_CoverRecipientName, value, "CoverRecipientName");
}

QVariant Tamreler::CoverRecipientOrg() const
{
    return m_CoverRecipientOrg;
}

void Tamreler::setCoverRecipientOrg(const QVariant &value)
{
    letPlain(m_CoverRecipientOrg, value, "CoverRecipientOrg");
}

QVariant Tamreler::CoverSenderName() const
{
    return m_CoverSenderName;
}

void Tamreler::setCoverSenderName(const QVariant &value)
{
    letPlain(m_CoverSenderName, value, "CoverSenderName");
}

QVariant Tamreler::CoverSenderOrg() const
{
    return m_CoverSenderOrg;
}

void Tamreler::setCoverSenderOrg(const QVariant &value)
{
    letPlain(m_CoverSenderOrg, value, "CoverSenderOrg");
}

QVariant Tamreler::FaxDescription() const
{
    return m_FaxDescription;
}

void Tamreler::setFaxDescription(const QVariant &value)
{
    letPlain(m_FaxDescription, value, "FaxDescription");
}

QVariant Tamreler::FaxNumberFrom() const
{
    return m_FaxNumberFrom;
}

void Tamreler::setFaxNumberFrom(const QVariant &value)
{
    letPlain(m_FaxNumberFrom, value, "FaxNumberFrom");
}

QVariant Tamreler::FaxNumberTo() const
{
    return m_FaxNumberTo;
}

void Tamreler::setFaxNumberTo(const QVariant &value)
{
    letPlain(m_FaxNumberTo, value, "FaxNumberTo");
}

QVariant Tamreler::FaxType() const
{
    return m_FaxType;
}

QVariant Tamreler::FileName() const
{
    return m_FileName;
}

void Tamreler::setFileName(const QVariant &value)
{
    letPlain(m_FileName, value, "FileName");
}

QVariant Tamreler::text() const
{
    return m_text;
}

void Tamreler::setText(const QVariant &value)
{
    letPlain(m_text, value, "text");
}

QVariant Tamreler::SendCoverPage() const
{
    return m_SendCoverPage;
}

QVariant Tamreler::ServerName() const
{
    return m_ServerName;
}

void Tamreler::setServerName(const QVariant &value)
{
    letPlain(m_ServerName, value, "ServerName");
}

QVariant Tamreler::CoverText() const
{
    return m_CoverText;
}

void Tamreler::setCoverText(const QVariant &value)
{
    letPlain(m_CoverText, value, "CoverText");
}

QVariant Tamreler::CoverRecipientPhone() const
{
    return m_CoverRecipientPhone;
}

void Tamreler::setCoverRecipientPhone(const QVariant &value)
{
    letPlain(m_CoverRecipientPhone, value, "CoverRecipientPhone");
}

QVariant Tamreler::CoverRecipientEmail() const
{
    return m_CoverRecipientEmail;
}

void Tamreler::setCoverRecipientEmail(const QVariant &value)
{
    letPlain(m_CoverRecipientEmail, value, "CoverRecipientEmail");
}

QVariant Tamreler::CoverSenderPhone() const
{
    return m_CoverSenderPhone;
}

void Tamreler::setCoverSenderPhone(const QVariant &value)
{
    letPlain(m_CoverSenderPhone, value, "CoverSenderPhone");
}

QVariant Tamreler::CoverSenderEmail() const
{
    return m_CoverSenderEmail;
}

void Tamreler::setCoverSenderEmail(const QVariant &value)
{
    letPlain(m_CoverSenderEmail, value, "CoverSenderEmail");
}

bool Tamreler::LetProperty(const QString &name, const QVariant &value)
{
    const TamrelerMember *member = FindTamrelerMember(name);
    // Names the table lists as methods are refused, as are unknown names.
    if (!member || member->isMethod)
        return false;
    // Uses the table's spelling of the name. The result is whatever `setProperty` reports for that
    // property.
    return setProperty(member->name, value);
}

std::optional<QVariant> Tamreler::GetProperty(const QString &name)
{
    const TamrelerMember *member = FindTamrelerMember(name);
    if (!member || member->isMethod)
        return std::nullopt;
    return property(member->name);
}

bool Tamreler::LetProperty(qint32 dispatchId, const QVariant &value)
{
    const TamrelerMember *member = FindTamrelerMember(dispatchId);
    // The id is turned back into a name so that the method check and the assignment run in one
    // place.
    return member && LetProperty(QString::fromLatin1(member->name), value);
}

std::optional<QVariant> Tamreler::GetProperty(qint32 dispatchId)
{
    const TamrelerMember *member = FindTamrelerMember(dispatchId);
    if (!member)
        return std::nullopt;
    return GetProperty(QString::fromLatin1(member->name));
}

// ---- Persistence --------------------------------------------------------------------------

void Tamreler::InitProperties()
{
    for (const TamrelerPersisted &p : TamrelerPersistedProperties())
        setProperty(p.name, QString::fromLatin1(p.defaultValue));
}

void Tamreler::ReadProperties(FaxPropertyBag &bag)
{
    for (const TamrelerPersisted &p : TamrelerPersistedProperties())
        setProperty(p.name, bag.ReadProperty(QString::fromLatin1(p.name), QString::fromLatin1(p.defaultValue)));
}

void Tamreler::WriteProperties(FaxPropertyBag &bag)
{
    for (const TamrelerPersisted &p : TamrelerPersistedProperties())
        bag.WriteProperty(QString::fromLatin1(p.name), property(p.name), QString::fromLatin1(p.defaultValue));
}

// ---- Methods ------------------------------------------------------------------------------

QString Tamreler::StatusText(qint32 code)
{
    for (const StatusEntry &s : kStatus)
        if (s.code == code)
            return QString::fromLatin1(s.text);
    // An unknown code gives an empty string, which `GetFaxStatus` uses to keep the caller's text.
    return {};
}

// A library failure sets the three out-parameters and returns `nullopt`. A conversion error or an
// unreachable export returns the error instead, possibly leaving the out-parameters untouched.
std::optional<FaxCallError> Tamreler::Send(qint32 &lngError, QString &strError, qint32 &lngFaxId)
{
    qint32 handle = 0;
    qint32 job = 0;
    FaxCallError error;

    QString server;
    // This happens before login, so there is no session to close.
    if (!FaxText(m_ServerName, server, error))
        return error;
    LfsCallResult r = LfsLogin(server, handle);
    if (r.raised)
        return r.raised;
    // With no session there is nothing to log out. The fax id is 0 because no job exists yet.
    if (!r.value) {
        lngError = reportable(LfsLastError());
        strError = QStringLiteral("Login Error");
        lngFaxId = 0;
        return std::nullopt;
    }

    // From here every way out logs off first, so that no server session outlives the call. The
    // error of the failed step is taken before the log-off changes the kept error.
    auto stepFailed = [&](const char *text, qint32 faxId) {
        lngError = reportable(LfsLastError());
        strError = QString::fromLatin1(text);
        lngFaxId = faxId;
        (void)LfsLogout(handle);
        return std::nullopt;
    };
    auto raise = [&](const FaxCallError &e) {
        (void)LfsLogout(handle);
        return std::optional<FaxCallError>(e);
    };

    // The owner is passed as an empty text and the job type as "Fax". `job` receives the new job
    // number.
    r = LfsAddJob(handle, QString(), QStringLiteral("Fax"), job);
    if (r.raised)
        return raise(*r.raised);
    if (!r.value)
        return stepFailed("Error Adding Job", 0);

    QString numberFrom, numberTo, description;
    if (!FaxText(m_FaxNumberFrom, numberFrom, error) || !FaxText(m_FaxNumberTo, numberTo, error) ||
        !FaxText(m_FaxDescription, description, error))
        return raise(error);
    const QByteArray delivery("Direct"), jobType("Fax");
    // The record holds only pointers, so these byte copies must live until `LfsSetJobInfo`
    // returns; they live to the end of `Send`.
    const QByteArray from = LfsAnsi(numberFrom), to = LfsAnsi(numberTo), desc = LfsAnsi(description);
    LfsJobInfo info;
    // Fields the code does not set stay null or 0.
    std::memset(&info, 0, sizeof info);
    info.delivery = delivery.constData();
    info.senderNumber = from.constData();
    info.jobType = jobType.constData();
    info.recipientNumber = to.constData();
    info.description = desc.constData();
    // The record's texts bypass the wrapper's own check, so they are checked here. A NUL refuses
    // the step before the call.
    r = LfsHoldsNul(numberFrom) || LfsHoldsNul(numberTo) || LfsHoldsNul(description) ? LfsRefusedText()
                                                                                     : LfsSetJobInfo(handle, job, info);
    if (r.raised)
        return raise(*r.raised);
    if (!r.value)
        return stepFailed("Error Setting Job Info", job);

    LfsCover cover;
    std::memset(&cover, 0, sizeof cover);
    std::array<QString, LFS_PARTY_FIELDS> sender, recipient;
    QString subject, date, coverText, sendCoverPage;
    if (!FaxText(m_SendCoverPage, sendCoverPage, error))
        return raise(error);
    // This is an exact comparison. `setSendCoverPage` stores only "Yes" or "No".
    const bool withCover = sendCoverPage == QLatin1String("Yes");
    if (withCover) {
        const std::pair<QVariant *, QString *> texts[] = {
            {&m_CoverSubject, &subject},
            {&m_CoverSenderName, &sender[LFS_PARTY_NAME]},
            {&m_CoverSenderOrg, &sender[LFS_PARTY_ORGANIZATION]},
            {&m_CoverSenderPhone, &sender[LFS_PARTY_VOICE]},
            {&m_CoverSenderEmail, &sender[LFS_PARTY_EMAIL]},
            {&m_CoverRecipientName, &recipient[LFS_PARTY_NAME]},
            {&m_CoverRecipientOrg, &recipient[LFS_PARTY_ORGANIZATION]},
            {&m_CoverRecipientPhone, &recipient[LFS_PARTY_VOICE]},
            {&m_CoverRecipientEmail, &recipient[LFS_PARTY_EMAIL]},
        };
        // Any member whose text cannot be read aborts the send and logs off. Members before it
        // have already been converted.
        for (const auto &[value, text] : texts)
            if (!FaxText(*value, *text, error))
                return raise(error);
        // This goes through `CoverDate()`, so an empty stored date becomes today's date and is
        // kept.
        if (!FaxText(CoverDate(), date, error))
            return raise(error);
        sender[LFS_PARTY_FAX] = numberFrom;
        recipient[LFS_PARTY_FAX] = numberTo;
    } else {
        sender[LFS_PARTY_FAX] = numberFrom;
        sender[LFS_PARTY_FAX_NO_COVER] = numberFrom;
        recipient[LFS_PARTY_FAX] = numberTo;
        recipient[LFS_PARTY_FAX_NO_COVER] = numberTo;
    }
    // Every character field, including the reserved ones, is blank-padded rather than left zero
    // from the `memset`.
    PackPartyBlock(cover.sender, sender);
    PackPartyBlock(cover.recipient, recipient);
    PutFixedField(cover.subject, subject);
    PutFixedField(cover.date, date);
    // `LfsBool` turns -1 into 1, so `sendCover` is 1 or 0.
    cover.sendCover = LfsBool(withCover ? -1 : 0);
    PutFixedField(cover.reserved2564, QString());
    PutFixedField(cover.reserved2820, QString());
    PutFixedField(cover.reserved3076, QString());
    cover.reserved3140 = LfsBool(0);
    if (!FaxText(m_CoverText, coverText, error))
        return raise(error);
    r = LfsSetFaxCover(handle, job, cover, coverText);
    if (r.raised)
        return raise(*r.raised);
    if (!r.value)
        return stepFailed("Error Setting Fax Cover", job);

    QString faxType;
    if (!FaxText(m_FaxType, faxType, error))
        return raise(error);
    // Only exactly "File" attaches a file; any other value, including an empty one, attaches the
    // text.
    if (faxType == QLatin1String("File")) {
        QString fileName;
        if (!FaxText(m_FileName, fileName, error))
            return raise(error);
        r = LfsJobAttachFile(handle, job, 0, QStringLiteral("txt"), fileName, QStringLiteral("File attachment"));
        if (r.raised)
            return raise(*r.raised);
        if (!r.value)
            return stepFailed("Error Attaching File", job);
    } else {
        QString text;
        if (!FaxText(m_text, text, error))
            return raise(error);
        // The length is the character count, equal to the byte count of the wrapper's Latin-1
        // copy. The whole text is sent, NULs included.
        r = LfsJobAttach(handle, job, 0, QStringLiteral("txt"), text, static_cast<qint32>(text.size()),
                         QStringLiteral("Text attachment"));
        if (r.raised)
            return raise(*r.raised);
        if (!r.value)
            return stepFailed("Error Attaching Text", job);
    }

    r = LfsControlJob(handle, job, kLfsActionSubmit);
    if (r.raised)
        return raise(*r.raised);
    if (!r.value)
        return stepFailed("Error Scheduling Job", job);

    // After a successful submit, the logout result alone decides the message. `lngFaxId` is the
    // job in both cases, because the job was scheduled.
    r = LfsLogout(handle);
    // A raised logout error returns before any out-parameter is set.
    if (r.raised)
        return r.raised;
    if (r.value) {
        lngError = 0;
        strError = QStringLiteral("Fax Scheduled!");
    } else {
        lngError = reportable(LfsLastError());
        strError = QStringLiteral("Error On Logout");
    }
    lngFaxId = job;
    return std::nullopt;
}

std::optional<FaxCallError> Tamreler::GetFaxStatus(qint32 lngJobId, qint32 &lngStatus, QString &strStatus)
{
    qint32 handle = 0;
    FaxCallError error;
    QString server;
    if (!FaxText(m_ServerName, server, error))
        return error;
    LfsCallResult r = LfsLogin(server, handle);
    if (r.raised)
        return r.raised;
    // The status is 0 here, so a login failure cannot be mistaken for any code listed in the
    // status table.
    if (!r.value) {
        lngStatus = 0;
        strStatus = QStringLiteral("Login Error");
        return std::nullopt;
    }

    LfsJobStatusCopy status;
    r = LfsGetJobStatus(handle, lngJobId, status);
    // Both failure paths log off before returning, so no session outlives the call.
    if (r.raised) {
        (void)LfsLogout(handle);
        return r.raised;
    }
    if (!r.value) {
        lngStatus = 0;
        strStatus = QStringLiteral("Error getting fax status");
        (void)LfsLogout(handle);
        return std::nullopt;
    }
    lngStatus = status.status;
    // For a code missing from the table, `lngStatus` holds the code and `strStatus` keeps the
    // caller's text.
    if (const QString text = StatusText(status.status); !text.isEmpty())
        strStatus = text;

    r = LfsLogout(handle);
    if (r.raised)
        return r.raised;
    // A failed logout replaces the status just read with 0.
    if (!r.value) {
        lngStatus = 0;
        strStatus = QStringLiteral("Error on Logout");
    }
    return std::nullopt;
}

// ---- Face and size ------------------------------------------------------------------------

QSize Tamreler::fixedPixels() const
{
    // 1440 twips make one inch. Example: at 96 dpi, 1440 twips become 96 pixels.
    const int w = qRound(kSizeTwips * logicalDpiX() / 1440.0);
    const int h = qRound(kSizeTwips * logicalDpiY() / 1440.0);
    // The `qMax` keeps each side at least 1 pixel.
    return {qMax(w, 1), qMax(h, 1)};
}

// Whatever size the container proposes, the control stays 532 x 532 twips.
void Tamreler::applyFixedSize()
{
    setFixedSize(fixedPixels());
}

QSize Tamreler::sizeHint() const
{
    return fixedPixels();
}

QSize Tamreler::minimumSizeHint() const
{
    return fixedPixels();
}

void Tamreler::changeEvent(QEvent *event)
{
    // On a move to another screen the logical DPI can change, so the pixel size is recomputed.
    if (event->type() == QEvent::ScreenChangeInternal)
        applyFixedSize();
    QWidget::changeEvent(event);
}

// A fax machine with a sheet coming out of it, drawn to the control's size.
void Tamreler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a 32 x 32 unit grid scaled to the shorter side. Example: 35 pixels give a
    // scale of about 1.09.
    const qreal s = qMin(width(), height()) / 32.0;
    p.scale(s, s);

    p.fillRect(QRectF(0, 0, 32, 32), QColor(0xe8, 0xee, 0xf4));
    p.setPen(QPen(QColor(0x6b, 0x7b, 0x8c), 0.6));
    p.drawRect(QRectF(0.3, 0.3, 31.4, 31.4));

    // The sheet, with printed lines.
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 0.6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 14));
    p.setPen(QPen(QColor(0x2b, 0x5c, 0x9e), 0.9));
    // This draws four lines at y = 6, 8, 10 and 12. The last one stops at 17, shorter than the
    // others.
    for (qreal y = 6; y <= 12; y += 2)
        p.drawLine(QPointF(11, y), QPointF(y == 12 ? 17 : 21, y));

    // The machine.
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 13, 26, 15), 2.5, 2.5);
    p.setPen(QPen(QColor(0x33, 0x3d, 0x47), 0.8));
    p.setBrush(QColor(0x4a, 0x6f, 0x96));
    p.drawPath(body);
    p.setBrush(QColor(0x1f, 0x2a, 0x35));
    p.drawRect(QRectF(8, 14.5, 16, 2)); // paper slot
    p.setBrush(QColor(0xb8, 0xe0, 0xb0));
    p.drawRect(QRectF(5.5, 19, 9, 5)); // display
    p.setBrush(QColor(0xf0, 0xf0, 0xf0));
    p.setPen(Qt::NoPen);
    // This draws a 3 x 3 grid of keys, 3.2 units apart across and 2.8 down.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawEllipse(QPointF(18 + c * 3.2, 19 + r * 2.8), 1.0, 1.0);
}
