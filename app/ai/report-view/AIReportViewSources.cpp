/*
 * Builds the column where the user narrows the entries, picks a template and starts the report,
 * and keeps it in step with the session and the model controller. buildSourcesColumn creates the
 * widgets, many of them empty, and refreshSources fills, shows and greys them, so the column must
 * be built before the first refresh. The filter boxes write into m_filters and ask for a refresh
 * of the window; refreshFilters in turn sets the boxes from m_filters. The hint beside the
 * generate button is worked out from the full report and the filtered one.
 */
#include "ai/report-view/AIReportView.h"

#include "ai/engine/LocalAIController.h"
#include "ai/entry-view/AIEntryViewParts.h"
#include "ai/entry-view/AIRequestDisclosure.h"
#include "ai/views/AIModelView.h"
#include "ai/views/AIProcessingNotice.h"
#include "ai/views/AIPromptEditor.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/CountText.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/Spinner.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

// Returns the pane without a parent, for the caller to place. The order in which rows are added is
// their order on screen.
QWidget* AIReportView::buildSourcesColumn()
{
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignTop);

    column->addWidget(new AIProcessingNotice(m_controller, pane));
    QLabel* period = entryTextLabel(m_report.period(), entryHeadlineFont(), pane);
    period->setObjectName(QStringLiteral("aiReportPeriod"));
    column->addWidget(period);
    // Chosen here for good: m_report is const, so refreshSources has no need to touch this label.
    m_notesState = entryToneLabel(m_report.includeNotes ? l10n(u"Notizen sind eingeschlossen")
                                                        : l10n(u"Notizen sind ausgeschlossen"),
                                  entryCaptionFont(), Palette::muted, pane);
    m_notesState->setObjectName(QStringLiteral("aiReportNotesState"));
    column->addWidget(m_notesState);

    // The source filters, behind a group that starts collapsed.
    m_filterGroup = new QWidget(pane);
    m_filterGroup->setObjectName(QStringLiteral("aiReportFilters"));
    auto* group = new QVBoxLayout(m_filterGroup);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(8);
    m_filterToggle = new PlainButton(l10n(u"Quellen auswählen"), QStringLiteral("chevron.right"), m_filterGroup);
    m_filterToggle->setObjectName(QStringLiteral("aiReportFiltersToggle"));
    m_filterToggle->setPadding(plainButtonRingRoom);
    // Opening the group changes nothing but its own look, so only the filters are refreshed and
    // not the whole window.
    connect(m_filterToggle, &QAbstractButton::clicked, this, [this] {
        m_filtersExpanded = !m_filtersExpanded;
        refreshFilters();
    });
    group->addWidget(m_filterToggle, 0, Qt::AlignLeft);
    m_filterContent = new QWidget(m_filterGroup);
    auto* content = new QVBoxLayout(m_filterContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(4);
    // The boxes get a container of their own, so that refreshFilters can empty its layout without
    // removing the hint below.
    auto* toggles = new QWidget(m_filterContent);
    m_filterRows = new QVBoxLayout(toggles);
    m_filterRows->setContentsMargins(0, 0, 0, 0);
    m_filterRows->setSpacing(4);
    content->addWidget(toggles);
    content->addWidget(entryTextLabel(l10n(u"Ohne Auswahl werden alle Einträge des Zeitraums verwendet."),
                                      entryCaptionFont(), m_filterContent));
    group->addWidget(m_filterContent);
    column->addWidget(m_filterGroup);

    using Kind = AIPromptTemplate::Kind;
    // Offers the kinds for writing a report; the revision kind has its own editor in the draft
    // column. The setters only store the choice and do not refresh the window.
    column->addWidget(new AIPromptEditor(
        m_store, {Kind::daily, Kind::weekly, Kind::client, Kind::standup},
        {[this] { return m_template; }, [this](const QString& id) { m_template = id; }},
        {[this] { return m_prompt; }, [this](const QString& prompt) { m_prompt = prompt; }}, pane));

    m_modelView = new AIModelView(m_controller, pane);
    column->addWidget(m_modelView);

    m_generate = new KavelButton(l10n(u"Bericht erstellen"), true, pane);
    m_generate->setObjectName(QStringLiteral("aiReportGenerate"));
    m_generate->setAutoDefault(false);
    connect(m_generate, &QAbstractButton::clicked, this, &AIReportView::generate);
    column->addWidget(m_generate, 0, Qt::AlignLeft);
    m_generateWhy = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, pane);
    m_generateWhy->setObjectName(QStringLiteral("aiReportGenerateWhy"));
    column->addWidget(m_generateWhy);

    // Spinner, progress text and cancel button share one parent, so refreshSources shows or hides
    // them in one go.
    m_busyRow = new QWidget(pane);
    auto* busy = new QHBoxLayout(m_busyRow);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->addWidget(spinner(m_busyRow, QSize(40, 8)));
    m_progress = entryTextLabel(QString(), entryCaptionFont(), m_busyRow);
    m_progress->setObjectName(QStringLiteral("aiReportProgress"));
    busy->addWidget(m_progress, 1);
    auto* cancel = new QPushButton(l10n(u"Abbrechen"), m_busyRow);
    cancel->setObjectName(QStringLiteral("aiReportCancel"));
    cancel->setAutoDefault(false);
    // Only tells the session; the row itself stays until a refresh finds the session no longer
    // busy.
    connect(cancel, &QPushButton::clicked, this, [this] { m_session.cancel(); });
    busy->addWidget(cancel);
    column->addWidget(m_busyRow);

    m_summary = entryToneLabel(QString(), entryCaptionFont(), Palette::muted, pane);
    m_summary->setObjectName(QStringLiteral("aiReportSourceSummary"));
    column->addWidget(m_summary);
    m_error = entryToneLabel(QString(), entryCaptionFont(), Palette::danger, pane);
    m_error->setObjectName(QStringLiteral("aiReportError"));
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(m_error);

    m_disclosure = new AIRequestDisclosure(pane);
    column->addWidget(m_disclosure);
    return pane;
}

// Derives every widget's state anew from the session, the controller and the window's fields, so
// it can be called after any change without knowing what changed.
void AIReportView::refreshSources()
{
    const bool busy = m_session.busy();
    refreshFilters();
    // The selection is frozen while a request runs.
    m_filterGroup->setEnabled(!busy);
    m_modelView->setVisible(!m_controller.ready());
    m_generate->setText(m_session.text().isEmpty() ? l10n(u"Bericht erstellen") : l10n(u"Neu erstellen"));
    m_generate->setEnabled(canGenerate());
    // Greyed for want of entries, the button says so; the other reasons show their own controls.
    QString why;
    // With the model ready, nothing running and no export under way, missing entries are the
    // reason left to look for. If neither check below applies, the text stays empty and its label
    // hidden.
    if (m_controller.ready() && !busy && !canGenerate() && !m_exporting) {
        // Looks for blocks rather than days, because a report can list days that hold none.
        const auto holdsBlocks = [](const WorklogReport& report) {
            return std::any_of(report.days.begin(), report.days.end(),
                               [](const ReportDay& day) { return !day.blocks.empty(); });
        };
        // The full report is checked first, since an empty period leaves the filtered report empty
        // too. A period without blocks gets the first text; one with blocks of which the chosen
        // filters match none gets the second.
        if (!holdsBlocks(m_report))
            why = l10n(u"Keine Einträge im gewählten Zeitraum.");
        else if (!holdsBlocks(filteredReport()))
            why = l10n(u"Keine Einträge gefunden.");
    }
    m_generate->setToolTip(why);
    m_generateWhy->setText(why);
    m_generateWhy->setVisible(!why.isEmpty());
    m_busyRow->setVisible(busy);
    m_progress->setText(m_session.progress());
    // Describes the context the session holds, not the boxes as they are ticked now;
    // filteredReport plays no part in these numbers.
    if (const std::optional<AIContextSnapshot>& context = m_session.context()) {
        m_summary->setText(l10nCount(u"Quellen: %@ Einträge", std::int64_t(context->sources.size())) +
                           QStringLiteral(" · ") + l10n(u"Geleistete Arbeit:") + u' ' +
                           TimelineLogic::durationLabel(context->report.summary().worked));
        m_summary->setVisible(true);
    } else {
        m_summary->setVisible(false);
    }
    // A failed request of the conversation is shown in the conversation instead.
    m_error->setVisible(m_session.error().has_value() && !m_errorInConversation);
    m_error->setText(m_session.error().value_or(QString()));
    m_disclosure->setRequests(m_session.requests());
}

// Works in two steps: the boxes are rebuilt if the references on offer changed, and then, in
// either case, ticked according to m_filters.
void AIReportView::refreshFilters()
{
    m_filterToggle->setSymbol(m_filtersExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    m_filterContent->setVisible(m_filtersExpanded);

    AIReportFiltering::Groups now = groups();
    // Rebuilding deletes the boxes, and a refresh can start in a box's own toggled signal, so
    // unchanged groups leave them in place along with their focus. m_shownGroups starts without a
    // value, so the first call always builds.
    if (m_shownGroups != now) {
        m_shownGroups = std::move(now);
        while (QLayoutItem* item = m_filterRows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        QWidget* rows = m_filterRows->parentWidget();
        const auto addGroup = [this, rows](const QString& title, const std::vector<WorklogReference>& references) {
            // A kind without references gets no heading either.
            if (references.empty())
                return;
            QFont font = entryCaptionFont();
            font.setBold(true);
            QLabel* heading = entryTextLabel(title, font, rows);
            heading->setContentsMargins(0, 6, 0, 0);
            m_filterRows->addWidget(heading);
            for (const WorklogReference& reference : references) {
                auto* toggle = new QCheckBox(buttonText(toText(reference.kind) + reference.name), rows);
                // The name carries the reference's id, which the loop at the end uses to find out
                // whether the box is ticked.
                toggle->setObjectName(reference.id());
                // The id is copied into the handler because the reference lies in m_shownGroups,
                // whose contents the next rebuild replaces.
                const QString key = reference.id();
                connect(toggle, &QCheckBox::toggled, this, [this, key](bool on) {
                    if (on)
                        m_filters.insert(key);
                    else
                        m_filters.erase(key);
                    // A changed selection changes the filtered report, and with it whether a
                    // report can be generated and the hint that says why not.
                    refresh();
                });
                m_filterRows->addWidget(toggle);
            }
        };
        addGroup(l10n(u"Projekte"), m_shownGroups->projects);
        addGroup(l10n(u"Tags"), m_shownGroups->tags);
        addGroup(l10n(u"Personen"), m_shownGroups->people);
    }
    for (int i = 0; i < m_filterRows->count(); ++i) {
        // The headings share this layout; the cast gives null for them and they are skipped.
        if (auto* toggle = qobject_cast<QCheckBox*>(m_filterRows->itemAt(i)->widget())) {
            // Without this, setChecked would emit toggled, whose handler writes m_filters and
            // refreshes the window from within the refresh.
            const QSignalBlocker quiet(toggle);
            toggle->setChecked(m_filters.contains(toggle->objectName()));
        }
    }
}

} // namespace kavel
