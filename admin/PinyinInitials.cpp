#include "admin/PinyinInitials.h"

#include "admin/PinyinTable.h"

#include <algorithm>
#include <iterator>

namespace {

const PinyinTableEntry* Find(QChar c)
{
    const char16_t code = c.unicode();
    const PinyinTableEntry* end = std::end(kPinyinTable);
    const PinyinTableEntry* found = std::lower_bound(
        std::begin(kPinyinTable), end, code,
        [](const PinyinTableEntry& entry, char16_t value) { return entry.code < value; });
    return (found != end && found->code == code) ? found : nullptr;
}

} // namespace

bool IsGb2312Hanzi(QChar c)
{
    return Find(c) != nullptr;
}

QString PinyinInitials(const QString& text)
{
    // Only GB2312 Chinese characters can contribute, and the table holds exactly those, so
    // looking each character up by its code gives the same result as widening the text to
    // full width and testing its GBK bytes: half- and full-width letters, digits and
    // punctuation, characters only GBK knows and those outside GBK are simply not found.
    QString initials;
    for (QChar c : text) {
        if (const PinyinTableEntry* entry = Find(c))
            initials += QLatin1String(kPinyinInitialNames[entry->initial]);
    }
    return initials;
}
