#pragma once
// The fax control: nineteen properties that describe one fax, kept with the form that holds the
// control, and two methods that submit the fax to a LAN fax server and read a job's status.
//
// Properties take and return any variant. Most store what they are given ("plain" Let); FaxType,
// SendCoverPage and CoverDate apply rules of their own (see the .cpp). Every Let notifies the
// container through propertyChanged(name), so that it knows its saved state is out of date.
// The control shows a fixed picture and keeps a fixed size of 532 x 532 twips.

#include "FaxCallError.h"

#include <QVariant>
#include <QWidget>

#include <optional>

class FaxPropertyBag;

class Tamreler : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QVariant CoverDate READ CoverDate WRITE setCoverDate)
    Q_PROPERTY(QVariant CoverSubject READ CoverSubject WRITE setCoverSubject)
    Q_PROPERTY(QVariant CoverRecipientName READ CoverRecipientName WRITE setCoverRecipientName)
    Q_PROPERTY(QVariant CoverRecipientOrg READ CoverRecipientOrg WRITE setCoverRecipientOrg)
    Q_PROPERTY(QVariant CoverSenderName READ CoverSenderName WRITE setCoverSenderName)
    Q_PROPERTY(QVariant CoverSenderOrg READ CoverSenderOrg WRITE setCoverSenderOrg)
    Q_PROPERTY(QVariant FaxDescription READ FaxDescription WRITE setFaxDescription)
    Q_PROPERTY(QVariant FaxNumberFrom READ FaxNumberFrom WRITE setFaxNumberFrom)
    Q_PROPERTY(QVariant FaxNumberTo READ FaxNumberTo WRITE setFaxNumberTo)
    Q_PROPERTY(QVariant FaxType READ FaxType WRITE setFaxType)
    Q_PROPERTY(QVariant FileName READ FileName WRITE setFileName)
    Q_PROPERTY(QVariant text READ text WRITE setText)
    Q_PROPERTY(QVariant SendCoverPage READ SendCoverPage WRITE setSendCoverPage)
    Q_PROPERTY(QVariant ServerName READ ServerName WRITE setServerName)
    Q_PROPERTY(QVariant CoverText READ CoverText WRITE setCoverText)
    Q_PROPERTY(QVariant CoverRecipientPhone READ CoverRecipientPhone WRITE setCoverRecipientPhone)
    Q_PROPERTY(QVariant CoverRecipientEmail READ CoverRecipientEmail WRITE setCoverRecipientEmail)
    Q_PROPERTY(QVariant CoverSenderPhone READ CoverSenderPhone WRITE setCoverSenderPhone)
    Q_PROPERTY(QVariant CoverSenderEmail READ CoverSenderEmail WRITE setCoverSenderEmail)

public:
    static constexpr int kSizeTwips = 532;

    explicit Tamreler(QWidget *parent = nullptr);
    ~Tamreler() override;

    QVariant CoverDate();
    void setCoverDate(const QVariant &value);
    QVariant CoverSubject() const;
    void setCoverSubject(const QVariant &value);
    QVariant CoverRecipientName() const;
    void setCoverRecipientName(const QVariant &value);
    QVariant CoverRecipientOrg() const;
    void setCoverRecipientOrg(const QVariant &value);
    QVariant CoverSenderName() const;
    void setCoverSenderName(const QVariant &value);
    QVariant CoverSenderOrg() const;
    void setCoverSenderOrg(const QVariant &value);
    QVariant FaxDescription() const;
    void setFaxDescription(const QVariant &value);
    QVariant FaxNumberFrom() const;
    void setFaxNumberFrom(const QVariant &value);
    QVariant FaxNumberTo() const;
    void setFaxNumberTo(const QVariant &value);
    QVariant FaxType() const;
    void setFaxType(const QVariant &value);
    QVariant FileName() const;
    void setFileName(const QVariant &value);
    QVariant text() const;
    void setText(const QVariant &value);
    QVariant SendCoverPage() const;
    void setSendCoverPage(const QVariant &value);
    QVariant ServerName() const;
    void setServerName(const QVariant &value);
    QVariant CoverText() const;
    void setCoverText(const QVariant &value);
    QVariant CoverRecipientPhone() const;
    void setCoverRecipientPhone(const QVariant &value);
    QVariant CoverRecipientEmail() const;
    void setCoverRecipientEmail(const QVariant &value);
    QVariant CoverSenderPhone() const;
    void setCoverSenderPhone(const QVariant &value);
    QVariant CoverSenderEmail() const;
    void setCoverSenderEmail(const QVariant &value);

    // Property access by name (exact case) or dispatch identifier, as containers call members.
    // False for a name or identifier that is not a property.
    bool LetProperty(const QString &name, const QVariant &value);
    std::optional<QVariant> GetProperty(const QString &name);
    bool LetProperty(qint32 dispatchId, const QVariant &value);
    std::optional<QVariant> GetProperty(qint32 dispatchId);

    // Container hooks: a new instance, one loaded from a saved form, a form being saved.
    void InitProperties();
    void ReadProperties(FaxPropertyBag &bag);
    void WriteProperties(FaxPropertyBag &bag);

    // Submits the fax. On return lngError is 0 after a complete submission, otherwise the fax
    // library's error; strError the outcome's text; lngFaxId the job number or 0 when no job was
    // created. When the method cannot run (the library is missing or lacks a call, a property
    // has no text form) it returns the error and leaves the three results unwritten.
    [[nodiscard]] std::optional<FaxCallError> Send(qint32 &lngError, QString &strError, qint32 &lngFaxId);
    // Reads a job's status code and text; the same rule for errors that stop the call.
    [[nodiscard]] std::optional<FaxCallError> GetFaxStatus(qint32 lngJobId, qint32 &lngStatus, QString &strStatus);

    // The text of a status code, or an empty string for a code without one.
    static QString StatusText(qint32 code);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyFixedSize();
    void letPlain(QVariant &member, const QVariant &value, const char *name);
    QSize fixedPixels() const;

    QVariant m_CoverDate;
    QVariant m_CoverSubject;
    QVariant m_CoverRecipientName;
    QVariant m_CoverRecipientOrg;
    QVariant m_CoverSenderName;
    QVariant m_CoverSenderOrg;
    QVariant m_FaxDescription;
    QVariant m_FaxNumberFrom;
    QVariant m_FaxNumberTo;
    QVariant m_FaxType;
    QVariant m_FileName;
    QVariant m_text;
    QVariant m_SendCoverPage;
    QVariant m_ServerName;
    QVariant m_CoverText;
    QVariant m_CoverRecipientPhone;
    QVariant m_CoverRecipientEmail;
    QVariant m_CoverSenderPhone;
    QVariant m_CoverSenderEmail;
};
