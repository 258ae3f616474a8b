// Arbitrary bytes decoded as a backup file and as a bare snapshot: every failure is one of the
// declared errors, and whatever decodes encodes again to a file that decodes to the same document.
#include "foundation/core/Json.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const kavel::BackupDocument doc = kavel::BackupService::decode(bytes);
        if (!(kavel::BackupService::decode(kavel::BackupService::encode(doc)) == doc))
            std::abort();
    } catch (const kavel::BackupError& e) {
        if (e.description().isEmpty())
            std::abort();
    } catch (const kavel::json::JsonFormatError&) {
    }
    try {
        const kavel::WorklogSnapshot s = kavel::WorklogSnapshot::fromJson(kavel::json::parse(bytes));
        const kavel::WorklogSnapshot again =
            kavel::WorklogSnapshot::fromJson(kavel::json::parse(kavel::json::compact(s.toJson())));
        if (!(again == s))
            std::abort();
        if (!(s.normalized().normalized() == s.normalized()))
            std::abort();
    } catch (const kavel::json::JsonFormatError&) {
    }
    return 0;
}
