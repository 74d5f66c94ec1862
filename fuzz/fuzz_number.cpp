// libFuzzer target for the panel's number reader. Whatever the text, the reader returns a
// finite double or raises one of its two declared errors; a number it accepts, written back
// with full precision, reads again as the very same double.

#include "FloatFault.h"
#include "NumberText.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    double value = 0;
    try {
        value = ReadNumber(text);
    } catch (const TNumberError &e) {
        const QString message = QString::fromUtf8(e.what());
        QString shown = text;
        for (QChar &c : shown)
            if (c.category() == QChar::Other_Control)
                c = QChar::ReplacementCharacter;
        if (message != QStringLiteral("'%1' is not a valid number").arg(shown))
            std::abort();
        return 0;
    } catch (const TFloatFault &e) {
        if (std::strcmp(e.what(), "Floating point overflow") != 0)
            std::abort();
        return 0;
    }
    if (!std::isfinite(value))
        std::abort();
    // The shortest text that reads back exactly, sign of zero included.
    char written[64];
    const auto end = std::to_chars(written, written + sizeof written, value).ptr;
    const double again = ReadNumber(QString::fromLatin1(written, end - written));
    if (std::memcmp(&again, &value, sizeof value) != 0)
        std::abort();
    return 0;
}
