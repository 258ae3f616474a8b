// Arbitrary bytes read as each persisted JSON form: reading either succeeds or throws the
// format error, and what was read writes back to a form that reads to the same value.
#include "foundation/core/Json.h"
#include "domain/models/TimeBlock.h"
#include "domain/models/WorkSchedule.h"

#include <cstdint>
#include <cstdlib>

namespace {

template <typename T>
void roundTrip(const QJsonValue& v)
{
    try {
        const T value = T::fromJson(v);
        const T again = T::fromJson(kavel::json::parse(kavel::json::compact(value.toJson())));
        if (!(again == value))
            std::abort();
    } catch (const kavel::json::JsonFormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QJsonValue value;
    try {
        value = kavel::json::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const kavel::json::JsonFormatError&) {
        return 0;
    }
    roundTrip<kavel::TimeBlock>(value);
    roundTrip<kavel::QuickTemplate>(value);
    roundTrip<kavel::CalendarEventReference>(value);
    roundTrip<kavel::WorkWindow>(value);
    roundTrip<kavel::DayWorkOverride>(value);
    roundTrip<kavel::EffectiveWorkSchedule>(value);
    try {
        kavel::json::readDateKeyed<kavel::TimeBlock>(
            value, [](const QJsonValue& v) { return kavel::TimeBlock::fromJson(v); });
    } catch (const kavel::json::JsonFormatError&) {
    }
    return 0;
}
