#include "statistics/view/StatisticsBlocks.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "statistics/engine/StatisticsResult.h"
#include "statistics/view/StatisticsActions.h"
#include "statistics/view/StatisticsButton.h"
#include "statistics/view/StatisticsCard.h"
#include "statistics/view/StatisticsMarks.h"
#include "statistics/view/StatisticsScreen.h"
#include "statistics/view/StatisticsTheme.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/Divider.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace kavel {

namespace {

using StatisticsMarks::displayText;

// "Project" on a faint capsule of the deep accent.
class ProjectBadge final : public QWidget {
public:
    explicit ProjectBadge(QWidget* parent) : QWidget(parent), m_text(l10n(u"Project"))
    {
        setObjectName(QStringLiteral("statisticsProjectBadge"));
        const QFontMetrics fm(systemFont(10));
        setFixedSize(fm.horizontalAdvance(m_text) + 8, fm.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppearanceLook look = lookOf(*this);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::kavelDeep.resolve(look, 0.12));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setFont(systemFont(10));
        p.setPen(Palette::ink.resolve(look));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

ToneLabel* rowText(const QString& text, QWidget* parent, PaletteColor tone, double size = 10,
                   QFont::Weight weight = QFont::Normal)
{
    auto* label = new ToneLabel(text, parent);
    label->setTextFont(systemFont(size, weight));
    label->setTone(tone);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

struct RowContext {
    StatisticsScreen& view;
    WorklogStore& store;
    const StatisticsResult& result;
    AppSection section;
};

// Whether a row is open, and the roles its reference has.
struct RowMarks {
    bool expanded;
    bool project;
    bool meeting;
};

// The allocated time (projects only), the linked time and the number of entries.
void addReferenceFigures(const RowContext& context, const StatisticsReferenceTotal* total, QHBoxLayout& line,
                         QWidget* header)
{
    line.addStretch(0);
    const auto duration = [](std::int64_t minutes) { return TimelineLogic::durationLabel(minutes); };
    if (context.section == AppSection::projects) {
        ToneLabel* allocated =
            rowText(duration(total ? total->allocatedMinutes : 0) + l10n(u" allocated"), header, Palette::muted);
        allocated->setObjectName(QStringLiteral("statisticsAllocated"));
        line.addWidget(allocated);
    }
    ToneLabel* linked = rowText(duration(total ? total->minutes : 0) + l10n(u" linked"), header, Palette::ink);
    linked->setObjectName(QStringLiteral("statisticsLinked"));
    line.addWidget(linked);
    ToneLabel* entries =
        rowText(l10nCount(u"%@ entries", total ? total->entries : 0), header, Palette::muted);
    entries->setObjectName(QStringLiteral("statisticsEntriesCount"));
    entries->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    entries->setMinimumWidth(80);
    line.addWidget(entries);
}

// The line that opens and closes the row: its name, its marks and its figures.
StatisticsRowButton* referenceHeader(const RowContext& context, const WorklogReference& reference,
                                     const StatisticsReferenceTotal* total, const RowMarks& marks, QWidget* row)
{
    const QString id = reference.id();
    const auto [expanded, project, meeting] = marks;
    auto* header = new StatisticsRowButton(row);
    header->setObjectName(QStringLiteral("statisticsExpand-") + id);
    header->setAccessibleName(displayText(reference));
    header->setAccessibleDescription(expanded ? l10n(u"Expanded") : l10n(u"Collapsed"));
    header->setProperty("expanded", expanded);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(4, 8, 4, 8);
    line->setSpacing(12);
    auto* chevron = new SymbolView(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 9,
                                   Palette::muted, header);
    chevron->setFixedWidth(10);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(chevron);
    auto* dot = new StatisticsDot(context.view.color(id), 8, header);
    dot->setObjectName(QStringLiteral("statisticsReferenceDot"));
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(dot);
    ToneLabel* name = rowText(displayText(reference), header, Palette::ink, 13, QFont::Medium);
    name->setElides(true);
    line->addWidget(name, 1);
    if (project) {
        auto* badge = new ProjectBadge(header);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(badge);
    }
    if (meeting) {
        auto* icon = new SymbolView(QStringLiteral("person.2"), 12, Palette::muted, header);
        icon->setObjectName(QStringLiteral("statisticsMeetingIcon"));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(icon);
    }
    addReferenceFigures(context, total, *line, header);
    StatisticsScreen& view = context.view;
    QObject::connect(header, &QAbstractButton::clicked, header, [&view, id] { view.toggleExpanded(id); });
    return header;
}

// The menu of colours for a project's tag, the default first.
StatisticsButton* tagColorButton(WorklogStore& store, const WorklogReference& reference, QWidget* row)
{
    const QString id = reference.id();
    StatisticsButton* colors =
        statisticsMenuButton(l10n(u"Tag color"), QString(), QStringLiteral("statisticsTagColor-") + id, row);
    QMenu* items = menuOf(*colors);
    QAction* standard = items->addAction(l10n(u"Default"));
    standard->setObjectName(QStringLiteral("statisticsTagColor-default"));
    QObject::connect(standard, &QAction::triggered, storeContext(store),
                     [&store, reference] { storeReferences(store).setReferenceColor(std::nullopt, reference); });
    for (ReferenceColorToken token : allReferenceColorTokens) {
        QString text = toText(token);
        text[0] = text[0].toUpper();
        QAction* choice = items->addAction(text);
        choice->setObjectName(QStringLiteral("statisticsTagColor-") + toText(token));
        QObject::connect(choice, &QAction::triggered, storeContext(store), [&store, reference, token] {
            storeReferences(store).setReferenceColor(token, reference);
        });
    }
    return colors;
}

// A project's roles among the tags, and its colour.
QHBoxLayout* projectRoles(WorklogStore& store, const WorklogReference& reference, bool project, bool meeting,
                          QWidget* row)
{
    const QString id = reference.id();
    auto* roles = new QHBoxLayout;
    roles->setContentsMargins(4, 8, 4, 8);
    roles->setSpacing(24);
    auto* projectRole = new QCheckBox(l10n(u"Project tag"), row);
    projectRole->setObjectName(QStringLiteral("statisticsProjectRole-") + id);
    projectRole->setFont(systemFont(10));
    projectRole->setChecked(project);
    QObject::connect(projectRole, &QCheckBox::clicked, storeContext(store), [&store, reference](bool on) {
        storeReferences(store).setStatisticsRole(reference, on, std::nullopt);
    });
    roles->addWidget(projectRole);
    auto* meetingRole = new QCheckBox(l10n(u"Meeting tag"), row);
    meetingRole->setObjectName(QStringLiteral("statisticsMeetingRole-") + id);
    meetingRole->setFont(systemFont(10));
    meetingRole->setChecked(meeting);
    QObject::connect(meetingRole, &QCheckBox::clicked, storeContext(store), [&store, reference](bool on) {
        storeReferences(store).setStatisticsRole(reference, std::nullopt, on);
    });
    roles->addWidget(meetingRole);
    roles->addWidget(tagColorButton(store, reference, row));
    roles->addStretch(1);
    return roles;
}

// Exploring the row's entries, a person's projects, and renaming.
QHBoxLayout* referenceActions(const RowContext& context, const WorklogReference& reference,
                              const StatisticsReferenceTotal* total, QWidget* row)
{
    const QString id = reference.id();
    WorklogStore& store = context.store;
    StatisticsScreen& view = context.view;
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(4, 0, 4, 8);
    actions->setSpacing(12);
    auto* explore = new QPushButton(l10n(u"Explore entries"), row);
    explore->setObjectName(QStringLiteral("statisticsExplore-") + id);
    explore->setAutoDefault(false);
    const AppSection section = context.section;
    QObject::connect(explore, &QPushButton::clicked, storeContext(store),
                     [&store, reference, section] { StatisticsActions::selectReference(store, reference, section); });
    actions->addWidget(explore);
    if (reference.kind == ReferenceKind::person) {
        QString projects = QStringLiteral("\u2014");
        if (total) {
            std::vector<QString> ids(total->projectIDs.begin(), total->projectIDs.end());
            std::sort(ids.begin(), ids.end(), [](const QString& a, const QString& b) { return unicode::codePointLess(a, b); });
            QStringList names;
            for (const QString& projectID : ids)
                names << StatisticsAllocation::labelFor(projectID, context.result.referenceNames);
            projects = names.join(QStringLiteral(", "));
        }
        ToneLabel* list = rowText(l10n(u"Projects: ") + projects, row, Palette::muted);
        list->setObjectName(QStringLiteral("statisticsPersonProjects"));
        actions->addWidget(list);
    }
    actions->addStretch(1);
    auto* rename = new QPushButton(l10n(u"Rename…"), row);
    rename->setObjectName(QStringLiteral("statisticsRename-") + id);
    rename->setAutoDefault(false);
    QObject::connect(rename, &QPushButton::clicked, rename, [&view, reference] { view.renameReference(reference); });
    actions->addWidget(rename);
    return actions;
}

QWidget* referenceRow(const RowContext& context, const WorklogReference& reference,
                      const StatisticsReferenceTotal* total)
{
    const QString id = reference.id();
    const StatisticsConfiguration& configuration = storeStatistics(context.store).statisticsConfiguration();
    const RowMarks marks{context.view.expandedReferenceIDs().count(id) > 0, configuration.projectTagIDs.count(id) > 0,
                         configuration.meetingTagIDs.count(id) > 0};

    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("statisticsReference-") + id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(referenceHeader(context, reference, total, marks, row));
    if (!marks.expanded)
        return row;
    if (reference.kind == ReferenceKind::project)
        column->addLayout(projectRoles(context.store, reference, marks.project, marks.meeting, row));
    column->addLayout(referenceActions(context, reference, total, row));
    return row;
}

} // namespace

QWidget* buildReferenceDetails(const BlockContext& context, QWidget* parent)
{
    const AppSection section = storeSections(context.store).appSection();
    const std::set<QString>& projectTagIDs = storeStatistics(context.store).statisticsConfiguration().projectTagIDs;
    std::vector<WorklogReference> references;
    for (const WorklogReference& reference : context.result.availableReferences) {
        const bool person = reference.kind == ReferenceKind::person;
        if (person != (section == AppSection::people))
            continue;
        if (section == AppSection::projects && !projectTagIDs.count(reference.id()))
            continue;
        references.push_back(reference);
    }
    // A project's own total wins over its total among the tags.
    std::map<QString, const StatisticsReferenceTotal*> totals;
    for (const auto* list : {&context.result.projects, &context.result.tags, &context.result.people}) {
        for (const StatisticsReferenceTotal& total : *list)
            totals.emplace(total.reference.id(), &total);
    }

    auto* card = new StatisticsCard(title(section),
                                    section == AppSection::projects ? l10n(u"Allocated time and overlapping linked time")
                                                                    : l10n(u"Linked time can overlap between references"),
                                    parent);
    card->setObjectName(QStringLiteral("statisticsReferenceDetails"));
    QVBoxLayout* content = card->content();
    if (references.empty()) {
        auto* empty = new QWidget(card);
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 16, 0, 16);
        column->setSpacing(10);
        QLabel* text = wrappedTokenLabel(empty, 13, QFont::Normal, Palette::muted, QStringLiteral("statisticsReferencesEmpty"));
        text->setText(section == AppSection::projects
                          ? l10n(u"Mark existing #tags as projects to start your project overview.")
                          : l10n(u"References appear here after you add them to an entry."));
        column->addWidget(text);
        if (section == AppSection::projects) {
            auto* setup = new StatisticsButton(StatisticsButton::Look::prominent, l10n(u"Mark tags as projects"), {}, empty);
            setup->setObjectName(QStringLiteral("statisticsProjectSetup"));
            StatisticsScreen& view = context.view;
            QObject::connect(setup, &QAbstractButton::clicked, setup,
                             [&view] { view.presentTagSetup(StatisticsTagSetup::projects); });
            column->addWidget(setup, 0, Qt::AlignLeft);
        }
        content->addWidget(empty);
    }
    const RowContext rows{context.view, context.store, context.result, section};
    for (const WorklogReference& reference : references) {
        const auto total = totals.find(reference.id());
        QWidget* row = referenceRow(rows, reference, total == totals.end() ? nullptr : total->second);
        row->setParent(card);
        content->addWidget(row);
        content->addWidget(new Divider(card));
    }
    const std::optional<QString>& message = storeReferences(context.store).referenceEditMessage();
    if (message && section != AppSection::people) {
        QLabel* line = wrappedTokenLabel(card, 10, QFont::Normal, Palette::muted, QStringLiteral("statisticsReferenceMessage"));
        line->setText(*message);
        content->addWidget(line);
    }
    return card;
}

} // namespace kavel
