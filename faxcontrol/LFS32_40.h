#pragma once
// The control's calls into the LAN fax client library. Each wrapper converts its text arguments
// to 8-bit copies, calls the export (loading the library by name at the first call), keeps the
// library's last error and returns the library's result unchanged. When the export cannot be
// reached the wrapper makes no call and returns the error to raise instead.

#include "FaxCallError.h"

#include <lfsclnt.h>

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The outcome of one wrapped call.
struct LfsCallResult
{
    qint32 value = 0;                   // the library's result: non-zero = success
    std::optional<FaxCallError> raised; // set when the call could not be made
};

// The job-status record as the control keeps it: numbers and bytes as the library left them,
// character fields converted back and cut at their first NUL.
struct LfsJobStatusCopy
{
    qint32 status = 0;
    std::array<QString, 4> texts;
    std::array<quint8, 8> bytes{};
    std::array<qint32, 5> numbers{};
};

// Reported in place of a failure that the library left without an error number, so that no
// failure ever reads as success (0).
inline constexpr qint32 kLfsUnexplainedFailure = LFS_E_BASE;

// Arguments of the calls the control makes.
inline constexpr qint32 kLfsActionSubmit = LFS_ACTION_SUBMIT;

LfsCallResult LfsLogin(const QString &server, qint32 &handle);
LfsCallResult LfsLogout(qint32 handle);
LfsCallResult LfsAddJob(qint32 handle, const QString &owner, const QString &jobType, qint32 &jobNumber);
LfsCallResult LfsSetJobInfo(qint32 handle, qint32 jobNumber, const LfsJobInfo &info);
LfsCallResult LfsSetFaxCover(qint32 handle, qint32 jobNumber, const LfsCover &cover, const QString &coverText);
LfsCallResult LfsJobAttach(qint32 handle, qint32 jobNumber, qint32 reserved, const QString &extension,
                           const QString &data, qint32 length, const QString &description);
// The path is converted with the file-name encoding of the system, so that it names the file.
LfsCallResult LfsJobAttachFile(qint32 handle, qint32 jobNumber, qint32 reserved, const QString &extension,
                               const QString &path, const QString &description);
LfsCallResult LfsControlJob(qint32 handle, qint32 jobNumber, qint32 action);
// Zero-fills the library's record before the call and copies it out after.
LfsCallResult LfsGetJobStatus(qint32 handle, qint32 jobNumber, LfsJobStatusCopy &status);

// A text holding a NUL character cannot be passed whole as a NUL-terminated string: the library
// would act on the part before it (another number, server or file). The wrappers then make no
// call and fail with the library's code for an unsafe text, as does this for the texts of a
// record that the caller builds.
bool LfsHoldsNul(const QString &text);
LfsCallResult LfsRefusedText();

// The error the last library call left (shared by every instance of the control).
qint32 LfsLastError();

// The 8-bit copy of a text: one byte per character; characters above U+00FF become '?'.
QByteArray LfsAnsi(const QString &text);
// Writes text into a fixed-width field: left-aligned, padded with blanks, cut at the width.
void PutFixedField(char *field, size_t width, const QString &text);
template <size_t N> void PutFixedField(char (&field)[N], const QString &text)
{
    PutFixedField(field, N, text);
}
// Writes the seventeen fields of one party block.
void PackPartyBlock(LfsParty &block, const std::array<QString, LFS_PARTY_FIELDS> &fields);
// The text before its first NUL character; the whole text when it holds none.
QString TrimAtNul(const QString &text);
// 1 for a non-zero value, 0 for zero (never -1).
qint32 LfsBool(qint16 value);
