// Dynamic arrays and value conversions on any record, position, code and value. Replacing an
// element and extracting it again must give the new text back.
#include "DynamicArray.h"
#include "MenuGlobals.h"
#include "ValueConversions.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    InitDelimiters();
    return 0;
}

// Input: three position bytes (signed, small), then "record\x01text\x01code\x01value" in Latin-1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int attribute = int(int8_t(data[0])) % 8, value = int(int8_t(data[1])) % 8, subValue = int(int8_t(data[2])) % 8;
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3)).split('\x01');
    auto part = [&](int i) { return i < parts.size() ? QString::fromLatin1(parts[i]) : QString(); };
    const QString record = part(0), text = part(1), code = part(2), amount = part(3);

    ExtractValue(record, attribute, value, subValue);
    const QString replaced = ReplaceValue(record, attribute, value, subValue, text);
    const bool plainText = !text.contains(gAM) && !text.contains(gVM) && !text.contains(gSVM);
    if (plainText && attribute > 0 && value > 0 && subValue > 0 &&
        ExtractValue(replaced, attribute, value, subValue) != text)
        std::abort();

    const QString internal = IconvValue(amount, code);
    OconvValue(internal, code);
    OconvValue(amount, code);
    OconvDate(amount, code);
    IconvMaskedDecimal(amount, code);
    OconvMaskedDecimal(amount, code);
    ConvertCase(amount, code);
    return 0;
}
