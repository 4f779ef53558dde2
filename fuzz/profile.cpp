// The profile-string reader and writer: any file, then names and a value taken from the input.
// What is read back must be what was written, and every other key must read as before.
#include "ProfileDocument.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using profile::ProfileDocument;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

// Input: file bytes, then after the last 0 byte "section\x01key\x01value\x01probe" (the file
// alone when there is no 0 byte).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype zero = input.lastIndexOf('\0');
    const QByteArray file = zero < 0 ? input : input.left(zero);
    const QList<QByteArray> parts = zero < 0 ? QList<QByteArray>() : input.mid(zero + 1).split('\x01');
    auto part = [&](int i) { return i < parts.size() ? QString::fromLatin1(parts[i]) : QString(); };
    const QString section = part(0), key = part(1), value = part(2), probe = part(3);

    ProfileDocument doc(file);
    check(doc.toBytes() == file); // read and written unchanged, byte for byte
    const std::optional<QString> probeBefore = doc.value(section, probe);
    if (!doc.setValue(section, key, value))
        return 0;
    check(doc.value(section, key) == value);
    const QByteArray written = doc.toBytes();
    ProfileDocument reread(written);
    check(reread.value(section, key) == value);
    if (probe.compare(key, Qt::CaseInsensitive) != 0)
        check(reread.value(section, probe) == probeBefore);
    return 0;
}
