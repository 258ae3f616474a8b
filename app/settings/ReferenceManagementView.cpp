/*
 * Lists the references of one kind, tags or people, as editable rows and keeps them in step with
 * the store. Store changes arrive through one observer: changed days rebuild the list by
 * difference, changed styles only refresh the rows, and a changed edit message only sets the label
 * below. The map of rows by identity is the shared state; each row in it also sits in the list
 * layout, and both are changed together. Switching the tab drops all rows and builds those of the
 * other kind.
 */
#include "settings/ReferenceManagementView.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/ReferenceManagementRow.h"
#include "settings/SettingsRows.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReferences.h"
#include "ui/controls/ControlAccessibility.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <set>

namespace kavel {

ReferenceManagementView::ReferenceManagementView(WorklogStore& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("referencesPane"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* tabs = new QHBoxLayout;
    tabs->setContentsMargins(30, 24, 30, 10);
    tabs->setSpacing(8);
    m_projects = new KavelButton(QString(), true, this);
    m_projects->setObjectName(QStringLiteral("referenceProjectsTab"));
    connect(m_projects, &KavelButton::clicked, this, [this] { setKind(ReferenceKind::project); });
    m_people = new KavelButton(QString(), false, this);
    m_people->setObjectName(QStringLiteral("referencePeopleTab"));
    connect(m_people, &KavelButton::clicked, this, [this] { setKind(ReferenceKind::person); });
    tabs->addWidget(m_projects);
    tabs->addWidget(m_people);
    tabs->addStretch(1);
    outer->addLayout(tabs);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(30, 0, 30, 30);
    column->setSpacing(18);
    auto* head = new QVBoxLayout;
    head->setSpacing(7);
    m_heading = wrappedTokenLabel(content, 23, QFont::DemiBold, Palette::ink);
    m_explanation = wrappedTokenLabel(content, 12, QFont::Normal, Palette::muted);
    head->addWidget(m_heading);
    head->addWidget(m_explanation);
    column->addLayout(head);
    m_list = new QVBoxLayout;
    m_list->setSpacing(9);
    column->addLayout(m_list);
    m_empty = new RoundedPanel(Palette::panel, std::nullopt, 12, content);
    m_empty->setObjectName(QStringLiteral("referencesEmpty"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->setContentsMargins(18, 18, 18, 18);
    m_emptyText = wrappedTokenLabel(m_empty, 13, QFont::Normal, Palette::muted);
    emptyLayout->addWidget(m_emptyText);
    column->addWidget(m_empty);
    m_message = wrappedTokenLabel(content, 11, QFont::Medium, Palette::muted);
    m_message->setObjectName(QStringLiteral("referenceEditMessage"));
    column->addWidget(m_message);
    column->addWidget(languageLabel(
        [] { return l10n(u"Vor einer globalen Umbenennung legt KavelWorklog eine wiederherstellbare Vorsicherung an."); },
        11, QFont::Normal, Palette::soft, content));
    column->addStretch(1);
    outer->addWidget(settingsScrollArea(content, this), 1);

    // The three properties are handled apart so that each does the least work. A style change
    // cannot add or remove a reference, so each row is handed the reference it already has, just
    // to make it read its colour again.
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        using P = WorklogStoreProperty;
        if (property == P::days)
            syncRows();
        else if (property == P::referenceStyles)
            for (const auto& [id, row] : m_rows)
                row->update(row->reference());
        else if (property == P::referenceEditMessage)
            refreshMessage();
    });
    followLanguage(this, [this] { applyTexts(); });
    // Fills the list once by hand, since the observer only reports later changes; the list layout
    // and the empty panel must exist by now.
    syncRows();
    refreshMessage();
}

// Uses find, because operator[] would insert a null row for an unknown identity, and the loops
// over m_rows use every pointer unchecked. The pointer is good only until its row is retired.
ReferenceManagementRow* ReferenceManagementView::row(const QString& id) const
{
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second;
}

// A click on the tab already open returns early and so keeps names being typed. A real switch
// loses them with their rows.
void ReferenceManagementView::setKind(ReferenceKind kind)
{
    if (kind == m_kind)
        return;
    // Set before applyTexts() and syncRows(), which both read it to choose their texts and their
    // references.
    m_kind = kind;
    for (auto& entry : m_rows) {
        m_list->removeWidget(entry.second);
        retire(entry.second);
    }
    m_rows.clear();
    applyTexts();
    syncRows();
}

// Runs on a language change and on a tab switch, since the heading, the explanation and the empty
// text depend on both. The tabs' look and their selected state come from the same flag, so exactly
// one is marked.
void ReferenceManagementView::applyTexts()
{
    const bool tags = m_kind == ReferenceKind::project;
    m_projects->setText(l10n(u"# Tags"));
    m_people->setText(l10n(u"@ Personen"));
    m_projects->setProminent(tags);
    m_people->setProminent(!tags);
    setTabSelected(m_projects, tags);
    setTabSelected(m_people, !tags);
    m_heading->setText(tags ? l10n(u"Tags als ruhige Farbmarkierungen") : l10n(u"Personennamen verwalten"));
    m_explanation->setText(
        tags ? l10n(u"Ein Tag ist zugleich eine Markierung. Wähle eine Farbe aus der KavelWorklog-Palette oder lasse "
                    u"ihn neutral. Die Farbe verändert keine Zeitkarte und erscheint nicht in Text-, CSV- oder "
                    u"PDF-Exporten.")
             : l10n(u"Eine Umbenennung ersetzt den exakten @Namen in allen bestätigten Einträgen. Andere Namen und "
                    u"normaler Text bleiben unverändert."));
    m_emptyText->setText(tags ? l10n(u"Noch keine #Tags verwendet.") : l10n(u"Noch keine @Personen verwendet."));
}

// Keeps the row of a reference that is still listed, so its typed text and focus survive; only the
// difference is removed, added or moved.
void ReferenceManagementView::syncRows()
{
    const std::vector<WorklogReference> references = storeReferences(m_store).references(m_kind);
    std::set<QString> listed;
    for (const WorklogReference& reference : references)
        listed.insert(reference.id());
    // Gone rows leave first, so that the positions in the second pass match. If alpha, beta, gamma
    // becomes alpha, delta, gamma, beta is dropped here, delta is inserted at 1 and gamma is
    // already at 2.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        m_list->removeWidget(it->second);
        retire(it->second);
        // erase returns the next entry, so the iterator is advanced by hand only for rows that
        // stay.
        it = m_rows.erase(it);
    }
    for (int i = 0; i < int(references.size()); ++i) {
        const WorklogReference& reference = references[std::size_t(i)];
        ReferenceManagementRow* row = this->row(reference.id());
        if (row) {
            row->update(reference);
            // After each round the positions 0 to i hold the right rows, so a row out of place can
            // only stand further down. From a, b, c to c, a, b only c moves: once it is at 0, a
            // and b already stand at 1 and 2.
            if (m_list->indexOf(row) != i) {
                m_list->removeWidget(row);
                m_list->insertWidget(i, row);
            }
        } else {
            // Made without a parent; inserting it into the layout gives it to the widget that the
            // layout belongs to.
            row = new ReferenceManagementRow(m_store, reference);
            m_rows[reference.id()] = row;
            m_list->insertWidget(i, row);
        }
    }
    m_empty->setVisible(references.empty());
}

// Without a message the label is hidden, not just emptied, so that it takes no space in the
// column.
void ReferenceManagementView::refreshMessage()
{
    const std::optional<QString>& message = storeReferences(m_store).referenceEditMessage();
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
}

} // namespace kavel
