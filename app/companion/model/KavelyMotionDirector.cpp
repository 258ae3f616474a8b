#include "companion/model/KavelyMotionDirector.h"

#include "companion/model/KavelyMotionLibrary.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace kavel {

KavelyMotionDirector::KavelyMotionDirector(RandomSource random)
    : m_random(random ? std::move(random) : [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); })
{
}

KavelyClip KavelyMotionDirector::next(CompanionCue cue)
{
    if (m_previousCue != cue) {
        m_bag.clear();
        m_previousCue = cue;
    }
    if (m_bag.empty()) {
        const auto gestures = KavelyMotionLibrary::gestures(cue);
        for (const KavelyClip& clip : KavelyMotionLibrary::clips()) {
            if (std::find(gestures.begin(), gestures.end(), clip.gesture) != gestures.end())
                m_bag.push_back(clip);
        }
        // Fisher–Yates: each place takes one of the clips not yet placed.
        for (std::size_t i = 0; i + 1 < m_bag.size(); ++i) {
            const auto remaining = static_cast<quint32>(m_bag.size() - i);
            const std::size_t j = i + std::min<quint32>(m_random(remaining), remaining - 1);
            std::swap(m_bag[i], m_bag[j]);
        }
        // The bag is handed out from its end: the clip just played must not come first again.
        if (m_bag.size() > 1 && m_bag.back().id() == m_lastID)
            std::swap(m_bag.front(), m_bag.back());
    }
    const KavelyClip clip = m_bag.back();
    m_bag.pop_back();
    m_lastID = clip.id();
    return clip;
}

} // namespace kavel
