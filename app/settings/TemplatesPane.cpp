/*
 * Keeps a list of template rows matched to the store, and a card for entering a new template.
 * Adding, like every edit in a row, goes to the store; its quickTemplates notice then calls
 * syncRows, which is the one place where rows are made, moved or retired. The unfinished new title
 * and duration live in the shared view state, so they are still there when the pane is built
 * again. m_rows maps each template's id to its row and must agree with what m_list holds.
 */
#include "settings/TemplatesPane.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/controls/PlainButton.h"
#include "settings/NumberPicker.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsViewState.h"
#include "settings/TemplateRow.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <set>

namespace kavel {

TemplatesPane::TemplatesPane(const SettingsContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("templatesPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(20);
    column->addWidget(
        paneHeader([] { return l10n(u"Schnellvorlagen"); },
                   [] { return l10n(u"Titel und Dauer erscheinen sofort in der Schnellleiste des Hauptfensters."); },
                   this));
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    column->addLayout(m_list);

    auto* newRow = new QHBoxLayout;
    newRow->setSpacing(10);
    m_newTitle = new QLineEdit(this);
    m_newTitle->setObjectName(QStringLiteral("newTemplateTitle"));
    m_newTitle->setFont(systemFont(11, QFont::DemiBold));
    // Brings back a title typed before the pane was last torn down; setText does not fire
    // textEdited, so the state is not written again.
    m_newTitle->setText(m_context.state.newTemplateTitle);
    connect(m_newTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_context.state.newTemplateTitle = text;
        updateNewTemplate();
    });
    newRow->addWidget(m_newTitle, 1);
    m_newDuration = durationPicker(this);
    m_newDuration->setObjectName(QStringLiteral("newTemplateDuration"));
    // The picker's choice is stored first, because updateNewTemplate reads the duration from the
    // state and not from the picker.
    connect(m_newDuration, &NumberPicker::chosen, this, [this](qint64 minutes) {
        m_context.state.newTemplateDuration = minutes;
        updateNewTemplate();
    });
    newRow->addWidget(m_newDuration);
    m_add = new PlainButton(QString(), QStringLiteral("plus"), this);
    m_add->setObjectName(QStringLiteral("addTemplateButton"));
    m_add->setSymbolSide(11);
    m_add->setFixedSize(30, 30);
    m_add->setForeground(Palette::current);
    m_add->setFill(Palette::kavel, 1, 8);
    connect(m_add, &PlainButton::clicked, this, &TemplatesPane::add);
    newRow->addWidget(m_add);
    column->addWidget(settingsCard(newRow, this));
    column->addWidget(settingsFooter(this));
    column->addStretch(1);

    followLanguage(this, [this] {
        m_newTitle->setPlaceholderText(l10n(u"Neue Vorlage"));
        m_newTitle->setAccessibleName(m_newTitle->placeholderText());
        m_newDuration->setAccessibleName(l10n(u"Dauer der neuen Vorlage"));
        m_add->setAccessibleName(l10n(u"Vorlage hinzufügen"));
        m_add->setToolTip(l10n(u"Vorlage hinzufügen"));
    });
    observeStore(m_context.store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::quickTemplates)
            syncRows();
    });
    // The observer reports later changes only, so the first rows and the state of the add button
    // are set here by hand.
    syncRows();
    updateNewTemplate();
}

TemplateRow* TemplatesPane::row(const QUuid& id) const
{
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second;
}

void TemplatesPane::syncRows()
{
    const std::vector<QuickTemplate>& templates = storeTemplates(m_context.store).quickTemplates();
    std::set<QUuid> kept;
    for (const QuickTemplate& t : templates)
        kept.insert(t.id);
    // Rows without a template go before the ordering below, so that the positions in m_list count
    // only rows that stay. erase returns the next iterator; the removed one must not be advanced.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (kept.contains(it->first)) {
            ++it;
            continue;
        }
        m_list->removeWidget(it->second);
        retire(it->second);
        it = m_rows.erase(it);
    }
    // Rows keep their widgets (and so the focus) while they move into the store's order.
    for (int i = 0; i < int(templates.size()); ++i) {
        // Positions before i are already right at each step. With rows A, B, C and the store's
        // order C, A, B, C is found at 2 and moved to 0; A and B are then at 1 and 2 and are not
        // touched.
        TemplateRow* row = this->row(templates[std::size_t(i)].id);
        if (row) {
            row->update(templates[std::size_t(i)]);
            if (m_list->indexOf(row) != i) {
                m_list->removeWidget(row);
                m_list->insertWidget(i, row);
            }
        } else {
            // The new row gets the pane's context, so a title typed in it lands in the same view
            // state that the pane uses.
            row = new TemplateRow(m_context, templates[std::size_t(i)], this);
            m_rows[row->templateID()] = row;
            m_list->insertWidget(i, row);
        }
    }
}

void TemplatesPane::updateNewTemplate()
{
    // Passing the current duration to both arguments makes sure the list contains the value to be
    // selected, even one outside the standard choices.
    m_newDuration->setChoices(templateDurationChoices(m_context.state.newTemplateDuration),
                              m_context.state.newTemplateDuration);
    // A title of spaces alone counts as empty here, by the same test that add makes.
    m_add->setEnabled(!m_context.state.newTemplateTitle.trimmed().isEmpty());
}

void TemplatesPane::add()
{
    // Checked again here, so that add itself never sends a blank title, whatever state the button
    // is in.
    if (m_context.state.newTemplateTitle.trimmed().isEmpty())
        return;
    // The title goes to the store as typed, and before the state is cleared, since the state is
    // where it is read from.
    storeTemplates(m_context.store).addTemplate(m_context.state.newTemplateTitle, m_context.state.newTemplateDuration);
    m_context.state.newTemplateTitle.clear();
    m_context.state.newTemplateDuration = 15;
    // clear does not fire textEdited, so the field and the state have to be emptied separately.
    // updateNewTemplate then shows 15 minutes again and disables the button.
    m_newTitle->clear();
    updateNewTemplate();
}

} // namespace kavel
