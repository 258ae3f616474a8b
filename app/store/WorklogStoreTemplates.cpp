// The quick templates of the template strip: adding, removing and changing them. Template edits
// are settings, not work: they record no undo step and are saved debounced.
#include "store/WorklogStoreTemplates.h"

#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSheets.h"

#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

namespace {

// The nearest multiple of 5, kept within 5 to 240, so that every stored template fits the strip
// and passes the backup check.
std::int64_t normalizedDuration(std::int64_t minutes)
{
    // Whole minutes never lie halfway between two multiples of 5.
    if (minutes < 5)
        return 5;
    if (minutes > 240)
        return 240;
    return (minutes + 2) / 5 * 5;
}

} // namespace

void WorklogStorePrivate::addTemplate(const QString& title, std::int64_t duration)
{
    const QString trimmed = unicode::trimmed(title);
    if (trimmed.isEmpty())
        return;
    m_quickTemplates.push_back({QUuid::createUuid(), fitEnteredTitle(trimmed), normalizedDuration(duration)});
    notify(Property::quickTemplates);
    m_sheets->setTemplateFormOpen(false);
    schedulePersistence();
}

void WorklogStorePrivate::removeTemplate(const QUuid& id)
{
    std::erase_if(m_quickTemplates, [&id](const QuickTemplate& t) { return t.id == id; });
    // A change in place: announced and saved even when no template had the id.
    notify(Property::quickTemplates);
    schedulePersistence();
}

void WorklogStorePrivate::updateTemplate(const QUuid& id, const std::optional<QString>& title,
                                         std::optional<std::int64_t> duration)
{
    const auto found = std::find_if(m_quickTemplates.begin(), m_quickTemplates.end(),
                                    [&id](const QuickTemplate& t) { return t.id == id; });
    if (found == m_quickTemplates.end())
        return;
    if (title) {
        const QString trimmed = unicode::trimmed(*title);
        // A blank title refuses the whole edit, so the strip never shows a half-applied change.
        if (trimmed.isEmpty())
            return;
        found->title = fitEnteredTitle(trimmed);
        notify(Property::quickTemplates);
    }
    if (duration) {
        found->duration = normalizedDuration(*duration);
        notify(Property::quickTemplates);
    }
    schedulePersistence();
}

// --- The facet

const std::vector<QuickTemplate>& WorklogStoreTemplates::quickTemplates() const
{
    return d.quickTemplates();
}

void WorklogStoreTemplates::setQuickTemplates(std::vector<QuickTemplate> templates)
{
    d.setQuickTemplates(std::move(templates));
}

void WorklogStoreTemplates::addTemplate(const QString& title, std::int64_t duration)
{
    d.addTemplate(title, duration);
}

void WorklogStoreTemplates::removeTemplate(const QUuid& id)
{
    d.removeTemplate(id);
}

void WorklogStoreTemplates::updateTemplate(const QUuid& id, const std::optional<QString>& title,
                                           std::optional<std::int64_t> duration)
{
    d.updateTemplate(id, title, duration);
}

WorklogStoreTemplates storeTemplates(WorklogStore& store)
{
    return WorklogStoreTemplates(storeData(store));
}

const WorklogStoreTemplates storeTemplates(const WorklogStore& store)
{
    return WorklogStoreTemplates(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
