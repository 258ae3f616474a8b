#include "dictation/microphone/MicrophoneInventory.h"

#include <QCollator>

#include <algorithm>

namespace kavel {

void MicrophoneInventory::sortByName(std::vector<MicrophoneSource>& sources)
{
    // Qt's collator ignores the numeric mode in the C locale, which a desktop session may well have.
    const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::stable_sort(sources.begin(), sources.end(), [&collator](const MicrophoneSource& a, const MicrophoneSource& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

} // namespace kavel
