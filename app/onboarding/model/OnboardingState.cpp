/*
 * Keeps the tour's progress in memory, announces changes through signals and mirrors part of it to
 * the defaults. The setters go through assign(), which tells them whether a signal is due. show(),
 * record(), restartProgress() and complete() combine setters and then call writeStatus() or
 * writeSets(), because setStation() is the only setter that persists by itself. The presentation,
 * practice and preview members are held in memory only.
 */
#include "onboarding/model/OnboardingState.h"

#include "foundation/l10n/Defaults.h"

#include <QVariantList>

#include <algorithm>

namespace kavel {

static_assert(OnboardingState::lastStation + 1 == int(std::tuple_size_v<std::array<GuidedStation, 4>>));

namespace {

// Stores the value only when it differs and reports that, so a caller emits after the field
// already holds the new value. For the shared pointers, equal means the same object, not equal
// contents.
template <typename T>
bool assign(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

bool isStation(qint64 value)
{
    return value >= 0 && value <= OnboardingState::lastStation;
}

// Drops numbers rather than clamping them: {1, 7} becomes {1}, whereas clamping 7 to 3 would mark
// the last station.
std::set<int> onlyStations(std::set<int> stations)
{
    std::erase_if(stations, [](int s) { return !isStation(s); });
    return stations;
}

// Goes by the stored type, not by whether a conversion would work, so the text "2" or the double
// 2.0 does not pass.
bool isIntegerVariant(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::ULongLong ||
           t == QMetaType::Long || t == QMetaType::Short;
}

QVariantList toArray(const std::set<int>& stations)
{
    QVariantList list;
    for (int s : stations)
        list.append(QVariant(qlonglong(s)));
    return list;
}

} // namespace

OnboardingState::OnboardingState(Defaults* defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    if (!m_defaults)
        return;
    m_status = m_defaults->stringValue(statusKey);
    // Through the setter, so that a repaired value is written back at once.
    setStation(m_defaults->integerValue(stationKey).value_or(0));
    // Assigned without the setters, since loadStations() has already filtered the values and
    // nothing can be connected to the signals yet.
    m_completed = loadStations(completedKey);
    m_skipped = loadStations(skippedKey);
}

OnboardingState::~OnboardingState() = default;

std::set<int> OnboardingState::loadStations(const QString& key) const
{
    const std::optional<QVariantList> stored = m_defaults->arrayValue(key);
    if (!stored)
        return {};
    std::set<int> stations;
    for (const QVariant& element : *stored) {
        // One element of another type spoils the whole array.
        if (!isIntegerVariant(element))
            return {};
        // Kept at 64 bits until the range check; narrowed first, 4294967297 would turn into the
        // valid station 1.
        const qint64 value = element.toLongLong();
        if (isStation(value))
            stations.insert(int(value));
    }
    return stations;
}

void OnboardingState::setStatus(std::optional<QString> status)
{
    if (assign(m_status, std::move(status)))
        Q_EMIT statusChanged();
}

void OnboardingState::setIsPresented(bool value)
{
    if (assign(m_isPresented, value))
        Q_EMIT isPresentedChanged();
}

void OnboardingState::setCompleted(std::set<int> stations)
{
    if (assign(m_completed, onlyStations(std::move(stations))))
        Q_EMIT completedChanged();
}

void OnboardingState::setSkipped(std::set<int> stations)
{
    if (assign(m_skipped, onlyStations(std::move(stations))))
        Q_EMIT skippedChanged();
}

void OnboardingState::setPractice(std::shared_ptr<WorklogStore> store)
{
    if (assign(m_practice, std::move(store)))
        Q_EMIT practiceChanged();
}

void OnboardingState::setExitRequested(bool value)
{
    if (assign(m_exitRequested, value))
        Q_EMIT exitRequestedChanged();
}

void OnboardingState::setMeetingPreview(std::shared_ptr<GuidedMeetingPreviewModel> model)
{
    if (assign(m_meetingPreview, std::move(model)))
        Q_EMIT meetingPreviewChanged();
}

void OnboardingState::setOverview(bool value)
{
    if (assign(m_overview, value))
        Q_EMIT overviewChanged();
}

void OnboardingState::setActive(bool value)
{
    if (assign(m_active, value))
        Q_EMIT activeChanged();
}

void OnboardingState::setStation(std::int64_t station)
{
    const int clamped = int(std::clamp<std::int64_t>(station, 0, lastStation));
    if (m_defaults)
        m_defaults->setInteger(stationKey, clamped);
    if (assign(m_station, clamped))
        Q_EMIT stationChanged();
}

void OnboardingState::writeStatus()
{
    // Without a status nothing is written, so a text stored earlier stays in place.
    if (m_defaults && m_status)
        m_defaults->setString(statusKey, *m_status);
}

void OnboardingState::writeSets()
{
    if (!m_defaults)
        return;
    m_defaults->setValue(completedKey, toArray(m_completed));
    m_defaults->setValue(skippedKey, toArray(m_skipped));
}

void OnboardingState::show()
{
    if (m_isPresented)
        return;
    // Both flags are cleared before isPresentedChanged fires, so its listeners don't see leftovers
    // of an earlier showing.
    setActive(false);
    setExitRequested(false);
    setIsPresented(true);
    if (m_status == completeStatus)
        return;
    setStatus(startedStatus);
    writeStatus();
}

void OnboardingState::complete()
{
    // The status is set and written before closing, so a listener of isPresentedChanged already
    // finds it complete.
    setStatus(completeStatus);
    writeStatus();
    setIsPresented(false);
}

void OnboardingState::record(bool skipped)
{
    // Changes copies, so that the setters can compare them with the old sets and signal only a set
    // that differs. A listener of completedChanged still sees the old skipped set, because that
    // one is replaced second.
    std::set<int> completedStations = m_completed;
    std::set<int> skippedStations = m_skipped;
    if (skipped) {
        skippedStations.insert(m_station);
        completedStations.erase(m_station);
    } else {
        completedStations.insert(m_station);
        skippedStations.erase(m_station);
    }
    setCompleted(std::move(completedStations));
    setSkipped(std::move(skippedStations));
    writeSets();
}

void OnboardingState::restartProgress()
{
    // Writes the station itself; the two sets need the writeSets() below, and the status is left
    // alone.
    setStation(0);
    setCompleted({});
    setSkipped({});
    writeSets();
}

std::int64_t OnboardingState::remainingMinutes() const
{
    std::int64_t seconds = 0;
    const auto& stations = GuidedStation::all();
    for (std::size_t i = 0; i < stations.size(); ++i) {
        if (!m_completed.contains(int(i)))
            seconds += stations[i].seconds;
    }
    // Adding 59 before the integer division rounds up: all four stations give 130 seconds, and 189
    // / 60 is 3. With every station completed, 59 / 60 is 0, which is raised to 1.
    return std::max<std::int64_t>(1, (seconds + 59) / 60);
}

} // namespace kavel
