/*
 * Shows today's entries around the current minute, split by area into parts that are refreshed one
 * by one. Each CompanionPart gets two closures, one that writes what it depends on into a text and
 * one that builds its widgets; both test the area first, so a part stays empty outside its own
 * area. The two lists take their entries from today(), and their buttons hand an entry or a gap
 * back to the controller together with the day. sync() runs the parts in column order and then
 * shows or hides the whole by their result.
 */
#include "companion/window/CompanionContext.h"

#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionCalendarHint.h"
#include "companion/window/CompanionControls.h"
#include "companion/window/CompanionPart.h"
#include "domain/references/ReferenceCodec.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreDayQueries.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

using namespace CompanionControls;

namespace {

// Today in the store's calendar, the current minute and today's entries on either side of it.
struct Today {
    // Start of the day that holds `now`. The store is queried with it, and the buttons pass it on
    // with the minutes, which mean nothing without a day.
    Date day;
    Date now;
    std::vector<TimeBlock> earlier;  // latest first
    std::vector<TimeBlock> later;
};

Today today(const CompanionController& controller)
{
    WorklogStore& store = controller.store();
    const Calendar& calendar = store.calendar();
    Today t;
    t.now = controller.now();
    t.day = calendar.startOfDay(t.now);
    const std::int64_t minute = calendar.minuteOfDay(t.now);
    // Only the start decides. At minute 600 an entry from 540 to 660 is still running but counts
    // as earlier, and one that starts at exactly 600 counts as later.
    for (const TimeBlock& block : storeDayQueries(store).blocks(t.day))
        (block.startMinute < minute ? t.earlier : t.later).push_back(block);
    // The list is turned round, not sorted: "latest first" rests on blocks() returning the entries
    // by ascending start.
    std::reverse(t.earlier.begin(), t.earlier.end());
    return t;
}

// The open slots of the day up to `t.now`, reduced to those whose kind is missing; slots of other
// kinds get no button to fill them.
std::vector<OpenSlot> missing(const CompanionController& controller, const Today& t)
{
    std::vector<OpenSlot> slots = storeDayQueries(controller.store()).openSlots(t.day, t.now);
    std::erase_if(slots, [](const OpenSlot& slot) { return !slot.kind.isMissing(); });
    return slots;
}

// Uses the full JSON of each entry rather than its title and times: the buttons hold copies of the
// blocks, so a change in a field that is not displayed must also lead to new buttons, or a click
// would hand the controller an outdated entry.
QString blocksKey(const std::vector<TimeBlock>& blocks)
{
    QStringList parts;
    for (const TimeBlock& block : blocks)
        parts << QString::fromUtf8(QJsonDocument(block.toJson()).toJson(QJsonDocument::Compact));
    return parts.join(u'\n');
}

// "Danach", and any area that is neither "Davor" nor "Jetzt".
bool ahead(int area) { return area != 0 && area != 1; }

// Installs the layout on `content` itself. A widget takes one layout, so call this once per
// widget.
QVBoxLayout* rows(QWidget& content)
{
    auto* layout = new QVBoxLayout(&content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    return layout;
}

} // namespace

CompanionContext::CompanionContext(CompanionController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    auto* layout = rows(*this);
    // The part for "Davor": first the gaps, then the entries that have begun.
    m_before = new CompanionPart(
        [this] {
            if (m_controller.area() != 0)
                return QString();
            const Today t = today(m_controller);
            // The start of the day is part of the text because the handlers capture it: after
            // midnight the buttons have to be made anew even if the lists happen to look the same.
            QStringList parts{QString::number(t.day.seconds, 'g', 17), flag(m_controller.navigationLocked())};
            for (const OpenSlot& slot : missing(m_controller, t))
                parts << QStringLiteral("%1-%2").arg(slot.startMinute).arg(slot.endMinute);
            parts << blocksKey(t.earlier);
            return parts.join(u'\n');
        },
        [this](QWidget& content) {
            if (m_controller.area() != 0)
                return false;
            const Today t = today(m_controller);
            const std::vector<OpenSlot> slots = missing(m_controller, t);
            // With neither a gap nor an entry there is nothing to build, and sync() can then hide
            // the whole context.
            if (slots.empty() && t.earlier.empty())
                return false;
            const bool locked = m_controller.navigationLocked();
            const Date day = t.day;
            QVBoxLayout* list = rows(content);
            for (const OpenSlot& slot : slots) {
                auto* gap = textButton(range(slot.startMinute, slot.endMinute) + QStringLiteral(" · ") + l10n(u"Ergänzen"),
                                       &content, QStringLiteral("companionGap"));
                gap->setIcon(QIcon(SymbolImage::pixmap(u"plus.circle", QSize(14, 14), Palette::ink.resolve(*this),
                                                       devicePixelRatioF())));
                gap->setEnabled(!locked);
                // Plain minutes are captured, not the slot, since `slots` is gone by the time of
                // the click.
                const std::int64_t from = slot.startMinute;
                const std::int64_t to = slot.endMinute;
                connect(gap, &QPushButton::clicked, this, [this, from, to, day] {
                    // The button was enabled or disabled when it was built. The lock is asked for
                    // again here because it may have been set since.
                    if (!m_controller.navigationLocked())
                        m_controller.fillGap(from, to, day);
                });
                list->addWidget(gap, 0, Qt::AlignLeft);
            }
            for (const TimeBlock& block : t.earlier) {
                auto* entry = textButton(ReferenceCodec::plainText(block.title) + u'\n' + range(block.startMinute, block.endMinute),
                                         &content, QStringLiteral("companionEarlierEntry"));
                entry->setEnabled(!locked);
                connect(entry, &QPushButton::clicked, this, [this, block, day] { m_controller.edit(block, day); });
                list->addWidget(entry, 0, Qt::AlignLeft);
            }
            return true;
        },
        this);
    m_note = new CompanionPart([this] { return flag(ahead(m_controller.area())); },
                               [this](QWidget& content) {
                                   if (!ahead(m_controller.area()))
                                       return false;
                                   rows(content)->addWidget(label(l10n(u"Vorbereitung zählt noch nicht als geleistete Arbeit."),
                                                                  caption(), &content, Palette::muted));
                                   return true;
                               },
                               this);
    // The editor has a hint of its own for "Jetzt"; the area test given here keeps this one to
    // "Danach".
    m_hint = new CompanionCalendarHint(controller, [this] { return ahead(m_controller.area()); }, this);
    m_after = new CompanionPart(
        [this] {
            if (!ahead(m_controller.area()))
                return QString();
            const Today t = today(m_controller);
            // Unlike under "Davor", gaps play no part here, so the day, the lock and the later
            // entries are enough.
            return QStringList{QString::number(t.day.seconds, 'g', 17), flag(m_controller.navigationLocked()), blocksKey(t.later)}
                .join(u'\n');
        },
        [this](QWidget& content) {
            if (!ahead(m_controller.area()))
                return false;
            const Today t = today(m_controller);
            const bool locked = m_controller.navigationLocked();
            const Date day = t.day;
            QVBoxLayout* list = rows(content);
            for (const TimeBlock& block : t.later) {
                auto* later = new QWidget(&content);
                later->setObjectName(QStringLiteral("companionLaterEntry"));
                auto* entry = new QVBoxLayout(later);
                entry->setContentsMargins(0, 0, 0, 0);
                entry->setSpacing(5);
                entry->addWidget(label(ReferenceCodec::plainText(block.title), sized(12, true), later));
                entry->addWidget(label(range(block.startMinute, block.endMinute), caption(), later));
                auto* prepare = textButton(l10n(u"Für später vorbereiten"), later);
                prepare->setEnabled(!locked);
                connect(prepare, &QPushButton::clicked, this, [this, block, day] { m_controller.prepare(block, day); });
                entry->addWidget(prepare, 0, Qt::AlignLeft);
                list->addWidget(later);
            }
            // Added even when `t.later` is empty, which is why this part returns true whenever its
            // area is selected.
            auto* next = new QPushButton(l10n(u"Nächste Tätigkeit vorbereiten"), &content);
            next->setObjectName(QStringLiteral("companionNewDraft"));
            next->setEnabled(!locked);
            connect(next, &QPushButton::clicked, this, [this] { m_controller.newDraft(QString(), QString()); });
            list->addWidget(next, 0, Qt::AlignLeft);
            return true;
        },
        this);
    layout->addWidget(m_before);
    layout->addWidget(m_note);
    layout->addWidget(m_hint);
    layout->addWidget(m_after);
    // Stays hidden until a sync() finds something to show.
    hide();
}

// Visibility is settled after the parts have been synced, and by isHidden(), which reports a
// part's own state. isVisible() would be false for each part as long as this widget is hidden, and
// the context could never come back.
bool CompanionContext::sync()
{
    const int area = m_controller.area();
    bool built = false;
    // The call stands to the left of `||` so that it runs for each part. The other way round, the
    // first part built anew would keep the ones after it from being synced.
    for (CompanionSection* part : std::initializer_list<CompanionSection*>{m_before, m_note, m_hint, m_after})
        built = part->sync() || built;
    // An area with nothing to list takes no room in the column.
    setShown(*this, area != 1 && (!m_before->isHidden() || !m_note->isHidden() || !m_hint->isHidden() || !m_after->isHidden()));
    return built;
}

} // namespace kavel
