/*
 * Wraps each export of the LAN fax client library for the control. Every wrapper refuses texts
 * holding a NUL, makes 8-bit copies of its texts that live until the export returns, and calls
 * through `call`. `call` resolves the export and `LFSGetLastError` through
 * `faxlib::entryPoints()`, makes the call and stores the library's error in one file-wide variable
 * that `LfsLastError` returns. `PutFixedField` and `PackPartyBlock` write the blank-padded
 * fixed-width character fields of the cover record. `LfsGetJobStatus` copies the status record
 * back into Qt types.
 */
#include "LFS32_40.h"

#include <LfsLibrary.h>

#include <QFile>

#include <cstring>

namespace {

// The error `LfsLastError` reports. It is set after each export that was actually called,
// successful or not, and by `LfsRefusedText`. It is left as it was when an export could not be
// resolved. One value serves every caller in the process.
qint32 g_keptError = 0;

// Resolves an export, or says what to raise.
template <typename Fn> Fn entry(const char *name, std::optional<FaxCallError> &raised)
{
    // On failure the loader's number and description become the error to raise and `nullptr` is
    // returned, so callers check for a null result and then pass `raised` on.
    faxlib::LoadFailure failure;
    void *address = faxlib::entryPoints().resolve(name, failure);
    if (!address) {
        raised = FaxCallError{failure.number, failure.description};
        return nullptr;
    }
    return reinterpret_cast<Fn>(address);
}

// Makes one call and keeps the library's last error, read right after the call returns.
template <typename Fn, typename... Args> LfsCallResult call(const char *name, Args... args)
{
    LfsCallResult result;
    // The export and `LFSGetLastError` are both resolved before anything is called. If either is
    // missing, no call is made, `value` stays 0 and `raised` is set.
    const Fn fn = entry<Fn>(name, result.raised);
    if (!fn)
        return result;
    const LFSGetLastErrorFn lastError = entry<LFSGetLastErrorFn>("LFSGetLastError", result.raised);
    if (!lastError)
        return result;
    // The error is read straight after the export returns, before any other library call can
    // replace it. `value` is the export's own result, unchanged.
    result.value = fn(args...);
    g_keptError = lastError();
    return result;
}

// The field widths of a party block, in order.
constexpr std::array<size_t, LFS_PARTY_FIELDS> kPartyWidths = {64, 64, 64, 256, 64, 64, 64, 64, 128,
                                                               64, 32, 32, 32, 32,  64, 64, 64};

} // namespace

QByteArray LfsAnsi(const QString &text)
{
    // toLatin1 maps every character above U+00FF to '?', the conversion's replacement.
    return text.toLatin1();
}

void PutFixedField(char *field, size_t width, const QString &text)
{
    // Example: width 5 and "AB" give `AB` plus three blanks; "ABCDEFG" gives `ABCDE`. No NUL
    // terminator is written, so the field is exactly `width` bytes.
    const QByteArray bytes = LfsAnsi(text);
    const size_t n = std::min(width, static_cast<size_t>(bytes.size()));
    std::memcpy(field, bytes.constData(), n);
    std::memset(field + n, ' ', width - n);
}

void PackPartyBlock(LfsParty &block, const std::array<QString, LFS_PARTY_FIELDS> &fields)
{
    // Walks one pointer through the block, assuming `LfsParty` holds the seventeen character
    // fields back to back in this order with these widths (1216 bytes in all).
    char *p = reinterpret_cast<char *>(&block);
    for (size_t i = 0; i < fields.size(); ++i) {
        PutFixedField(p, kPartyWidths[i], fields[i]);
        p += kPartyWidths[i];
    }
}

QString TrimAtNul(const QString &text)
{
    // Example: "AB\0CD" gives "AB". Text without a NUL comes back whole.
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

qint32 LfsBool(qint16 value)
{
    // Example: -1 and 5 both give 1.
    return value != 0 ? 1 : 0;
}

bool LfsHoldsNul(const QString &text)
{
    return text.contains(QChar(0));
}

LfsCallResult LfsRefusedText()
{
    // `value` stays 0 and `raised` stays empty, so callers handle the refusal like a library
    // failure and read `LFS_E_UNSAFE_TEXT` from `LfsLastError`.
    g_keptError = LFS_E_UNSAFE_TEXT;
    return {};
}

qint32 LfsLastError()
{
    return g_keptError;
}

LfsCallResult LfsLogin(const QString &server, qint32 &handle)
{
    if (LfsHoldsNul(server))
        return LfsRefusedText();
    // The byte copy must outlive the call, because the export receives only a pointer into it.
    const QByteArray s = LfsAnsi(server);
    return call<LFSLoginFn>("LFSLogin", s.constData(), &handle);
}

LfsCallResult LfsLogout(qint32 handle)
{
    return call<LFSLogoutFn>("LFSLogout", handle);
}

LfsCallResult LfsAddJob(qint32 handle, const QString &owner, const QString &jobType, qint32 &jobNumber)
{
    if (LfsHoldsNul(owner) || LfsHoldsNul(jobType))
        return LfsRefusedText();
    // The owner and job type are each checked for NUL before conversion; either one refuses the
    // whole call.
    const QByteArray o = LfsAnsi(owner), t = LfsAnsi(jobType);
    return call<LFSAddJobFn>("LFSAddJob", handle, o.constData(), t.constData(), &jobNumber);
}

LfsCallResult LfsSetJobInfo(qint32 handle, qint32 jobNumber, const LfsJobInfo &info)
{
    return call<LFSSetJobInfoFn>("LFSSetJobInfo", handle, jobNumber, &info);
}

LfsCallResult LfsSetFaxCover(qint32 handle, qint32 jobNumber, const LfsCover &cover, const QString &coverText)
{
    if (LfsHoldsNul(coverText))
        return LfsRefusedText();
    const QByteArray text = LfsAnsi(coverText);
    return call<LFSSetFaxCoverFn>("LFSSetFaxCover", handle, jobNumber, &cover, text.constData());
}

LfsCallResult LfsJobAttach(qint32 handle, qint32 jobNumber, qint32 reserved, const QString &extension,
                           const QString &data, qint32 length, const QString &description)
{
    // The data goes with its length, so a NUL inside it is passed on.
    if (LfsHoldsNul(extension) || LfsHoldsNul(description))
        return LfsRefusedText();
    // `length` is a character count. Each character becomes one byte in the Latin-1 copy, so it
    // matches the byte count of `d`.
    const QByteArray e = LfsAnsi(extension), d = LfsAnsi(data), t = LfsAnsi(description);
    return call<LFSJobAttachFn>("LFSJobAttach", handle, jobNumber, reserved, e.constData(), d.constData(), length,
                                t.constData());
}

LfsCallResult LfsJobAttachFile(qint32 handle, qint32 jobNumber, qint32 reserved, const QString &extension,
                               const QString &path, const QString &description)
{
    if (LfsHoldsNul(extension) || LfsHoldsNul(path) || LfsHoldsNul(description))
        return LfsRefusedText();
    // The path goes through `QFile::encodeName` rather than `LfsAnsi`, so characters above U+00FF
    // are not turned into '?'.
    const QByteArray e = LfsAnsi(extension), p = QFile::encodeName(path), t = LfsAnsi(description);
    return call<LFSJobAttachFileFn>("LFSJobAttachFile", handle, jobNumber, reserved, e.constData(),
                                    p.constData(), t.constData());
}

LfsCallResult LfsControlJob(qint32 handle, qint32 jobNumber, qint32 action)
{
    return call<LFSControlJobFn>("LFSControlJob", handle, jobNumber, action);
}

LfsCallResult LfsGetJobStatus(qint32 handle, qint32 jobNumber, LfsJobStatusCopy &status)
{
    LfsJobStatus record;
    // The record is zeroed first, so any field the library leaves unwritten reads as 0 or as an
    // empty text.
    std::memset(&record, 0, sizeof record);
    // The record is copied out even when `value` is 0. Only a call that could not be made returns
    // early.
    LfsCallResult result = call<LFSGetJobStatusFn>("LFSGetJobStatus", handle, jobNumber, &record);
    if (result.raised)
        return result;
    auto text = [](const char *field, size_t width) {
        // Reads the whole field width, then cuts at the first NUL. A field filled to its width
        // with no NUL is kept whole.
        return TrimAtNul(QString::fromLatin1(field, static_cast<qsizetype>(width)));
    };
    status.status = record.status;
    status.texts = {text(record.state, sizeof record.state), text(record.reply, sizeof record.reply),
                    text(record.text3, sizeof record.text3), text(record.text4, sizeof record.text4)};
    std::memcpy(status.bytes.data(), record.bytes, sizeof record.bytes);
    status.numbers = {record.number1036, record.number1040, record.number1044, record.number1048,
                      record.number1052};
    return result;
}
