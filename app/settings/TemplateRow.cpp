/*
 * Shows one template as an editable row and sends its edits to the store. Typed text goes first
 * into the shared view state under the template's id, and reaches the store through commit, on
 * Return or when the field loses the focus. A chosen duration and a removal go to the store at
 * once. Changes come back through update, which refreshes the row in place but leaves a title
 * still being typed alone.
 */
#include "settings/TemplateRow.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/controls/PlainButton.h"
#include "settings/NumberPicker.h"
#include "settings/SettingsViewState.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>

#include <algorithm>

namespace kavel {

std::vector<std::int64_t> templateDurationChoices(std::int64_t current)
{
    std::vector<std::int64_t> choices{5, 10, 15, 20, 30, 45, 60, 90, 120, 180, 240};
    // A stored duration outside the standard list must still be selectable, so it is put where the
    // order stays ascending: 25 lands between 20 and 30, 300 after 240. A value already listed,
    // such as 15, is not added twice.
    if (std::find(choices.begin(), choices.end(), current) == choices.end())
        choices.insert(std::upper_bound(choices.begin(), choices.end(), current), current);
    return choices;
}

NumberPicker* durationPicker(QWidget* parent)
{
    auto* picker = new NumberPicker([](std::int64_t minutes) { return TimelineLogic::durationLabel(minutes); }, parent);
    picker->setFixedWidth(82);
    return picker;
}

TemplateRow::TemplateRow(const SettingsContext& context, const QuickTemplate& quickTemplate, QWidget* parent)
    : QWidget(parent), m_context(context), m_template(quickTemplate)
{
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RoundedPanel(Palette::panel, Palette::line, 11, this);
    panel->setFixedHeight(48);
    frame->addWidget(panel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);

    auto* tile = new RoundedPanel(Palette::calendar, std::nullopt, 7, panel);
    tile->setFixedSize(24, 24);
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(7, 7, 7, 7);
    tileLayout->addWidget(new SymbolView(QStringLiteral("square.stack.3d.up"), 10, Palette::soft, tile));
    row->addWidget(tile);

    m_title = new QLineEdit(panel);
    m_title->setObjectName(QStringLiteral("templateTitle"));
    m_title->setFrame(false);
    m_title->setFont(systemFont(11, QFont::DemiBold));
    m_title->setText(m_template.title);
    // The filter lets the row see the field's FocusOut, which QLineEdit has no signal for that
    // carries the reason.
    m_title->installEventFilter(this);
    // textEdited fires for the user's typing and not for setText, so showing a stored title never
    // marks it as being typed.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_context.state.templateTitles[m_template.id] = text; });
    // Clearing the focus sends a FocusOut that calls commit again; by then the typed title is out
    // of the map, so the second call gives the store nothing.
    connect(m_title, &QLineEdit::returnPressed, this, [this] {
        commit();
        m_title->clearFocus();
    });
    row->addWidget(m_title, 1);

    m_duration = durationPicker(panel);
    m_duration->setObjectName(QStringLiteral("templateDuration"));
    connect(m_duration, &NumberPicker::chosen, this, [this](qint64 minutes) {
        // The empty title argument means this call passes only the duration; a title still being
        // typed stays pending in the view state.
        storeTemplates(m_context.store).updateTemplate(m_template.id, std::nullopt, minutes);
    });
    row->addWidget(m_duration);

    m_remove = new PlainButton(QString(), QStringLiteral("trash"), panel);
    m_remove->setObjectName(QStringLiteral("removeTemplate"));
    m_remove->setSymbolSide(10);
    m_remove->setForeground(Palette::soft);
    m_remove->setFixedSize(28, 28);
    connect(m_remove, &PlainButton::clicked, this, [this] {
        // A title being typed goes with its template.
        m_context.state.templateTitles.erase(m_template.id);
        // The erase above comes first, so no later commit of all typed titles can send an update
        // for a template that is gone.
        storeTemplates(m_context.store).removeTemplate(m_template.id);
    });
    row->addWidget(m_remove);

    followLanguage(this, [this] { applyTexts(); });
    // Comes last because update fills the picker and the texts, and so needs all three controls to
    // exist.
    update(quickTemplate);
}

void TemplateRow::update(const QuickTemplate& quickTemplate)
{
    // The id is expected to stay the same, since the pane keeps its rows by id. The title may
    // change, and the object name and the accessible names are derived from it again.
    m_template = quickTemplate;
    setObjectName(QStringLiteral("settingsTemplateRow-") + m_template.title);
    // A title being typed stays as typed; otherwise the field shows the stored one.
    if (!m_context.state.templateTitles.contains(m_template.id) && m_title->text() != m_template.title)
        m_title->setText(m_template.title);
    // The choices are rebuilt around the stored duration, so one set elsewhere, such as 25, is in
    // the list before it is selected.
    m_duration->setChoices(templateDurationChoices(m_template.duration), m_template.duration);
    applyTexts();
}

void TemplateRow::applyTexts()
{
    m_title->setPlaceholderText(l10n(u"Bezeichnung"));
    m_title->setAccessibleName(l10n(u"Vorlage %@", {m_template.title}));
    m_duration->setAccessibleName(l10n(u"Dauer %@", {m_template.title}));
    m_remove->setToolTip(l10n(u"Vorlage entfernen"));
    m_remove->setAccessibleName(l10n(u"%@ entfernen", {m_template.title}));
}

void TemplateRow::commit()
{
    // If the store's change reaches update before this returns, m_template already holds the new
    // title, and the comparison below is made against that.
    m_context.state.commitTemplateTitle(m_context.store, m_template.id);
    // A blank or unchanged title leaves the store as it was: the field shows the stored one again.
    if (m_title->text() != m_template.title)
        m_title->setText(m_template.title);
}

bool TemplateRow::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving by Tab or by a click elsewhere commits. The event is only watched, never swallowed:
    // it goes on to the field, which still does its own focus handling.
    if (watched == m_title && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a menu taking the keyboard is no leaving of the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            commit();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavel
