#include "ai/views/AIPromptEditor.h"

#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceEditor.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "store/WorklogStoreAIPrompts.h"
#include "store/WorklogStoreObserver.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

namespace {
// The store keeps at most this many templates; a copy needs room for one more.
constexpr std::size_t storedLimit = 100;
} // namespace

AIPromptEditor::AIPromptEditor(WorklogStore& store, std::vector<Kind> kinds, Binding selection, Binding prompt,
                               QWidget* parent)
    : QWidget(parent), m_store(store), m_kinds(std::move(kinds)), m_selection(std::move(selection)),
      m_prompt(std::move(prompt))
{
    setObjectName(QStringLiteral("aiPromptEditorView"));
    build();
    observeStore(m_store, this, [this](WorklogStoreProperty property) {
        if (property == WorklogStoreProperty::aiPromptTemplates)
            refresh();
    });
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &AIPromptEditor::refresh);
    refresh();
}

std::vector<AIPromptTemplate> AIPromptEditor::choices() const
{
    std::vector<AIPromptTemplate> result;
    for (AIPromptTemplate& t : storeAIPrompts(m_store).availableAIPrompts()) {
        if (std::find(m_kinds.begin(), m_kinds.end(), t.kind) != m_kinds.end())
            result.push_back(std::move(t));
    }
    return result;
}

std::optional<AIPromptTemplate> AIPromptEditor::current() const
{
    const QString id = m_selection.get();
    for (AIPromptTemplate& t : choices()) {
        if (t.id == id)
            return std::move(t);
    }
    return std::nullopt;
}

bool AIPromptEditor::valid() const
{
    const std::optional<AIPromptTemplate> c = current();
    return AIPromptTemplate{m_selection.get(), m_name, c ? c->kind : Kind::daily, m_prompt.get()}.isValid();
}

void AIPromptEditor::load()
{
    const std::vector<AIPromptTemplate> all = choices();
    if (!current() && !all.empty())
        m_selection.set(all.front().id);
    if (const std::optional<AIPromptTemplate> c = current()) {
        setPrompt(c->prompt);
        m_name = c->name;
    }
    refresh();
}

void AIPromptEditor::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* pickerRow = new QHBoxLayout;
    m_pickerLabel = overlayLabel(QString(), 13, QFont::Normal, Palette::ink, this);
    pickerRow->addWidget(m_pickerLabel);
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("aiPromptTemplate"));
    m_pickerLabel->setBuddy(m_picker);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_picker, &QComboBox::activated, this, [this](int index) { select(m_picker->itemData(index).toString()); });
    pickerRow->addWidget(m_picker);
    pickerRow->addStretch(1);
    column->addLayout(pickerRow);

    m_disclosure = new PlainButton(QString(), QStringLiteral("chevron.right"), this);
    m_disclosure->setObjectName(QStringLiteral("aiPromptDisclosure-")
                                + (m_kinds.empty() ? QStringLiteral("all") : toText(m_kinds.front())));
    m_disclosure->setSpacing(6);
    m_disclosure->setSymbolSide(10);
    m_disclosure->setForeground(Palette::ink);
    m_disclosure->setTextFont(systemFont(13));
    m_disclosure->setPadding(plainButtonRingRoom);
    connect(m_disclosure, &QAbstractButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        refresh();
    });
    column->addWidget(m_disclosure, 0, Qt::AlignLeft);

    m_editing = new QWidget(this);
    m_editing->setObjectName(QStringLiteral("aiPromptEditing"));
    auto* editing = new QVBoxLayout(m_editing);
    editing->setContentsMargins(0, 8, 0, 0);
    editing->setSpacing(8);
    m_nameField = new QLineEdit(m_editing);
    m_nameField->setObjectName(QStringLiteral("aiPromptName"));
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_name = text;
        refresh();
    });
    editing->addWidget(m_nameField);

    auto* paper = new RoundedPanel(Palette::paper, std::nullopt, 8, m_editing);
    auto* paperLayout = new QVBoxLayout(paper);
    paperLayout->setContentsMargins(10, 10, 10, 10);
    m_promptView = promptEditor().makeView(paper);
    m_promptView->setMinimumHeight(120);
    paperLayout->addWidget(m_promptView);
    editing->addWidget(paper);

    auto* buttons = new QHBoxLayout;
    m_save = new KavelButton(QString(), false, m_editing);
    m_save->setObjectName(QStringLiteral("aiPromptSave"));
    connect(m_save, &QAbstractButton::clicked, this, &AIPromptEditor::save);
    buttons->addWidget(m_save);
    m_copy = new KavelButton(QString(), false, m_editing);
    m_copy->setObjectName(QStringLiteral("aiPromptCopy"));
    connect(m_copy, &QAbstractButton::clicked, this, &AIPromptEditor::saveCopy);
    buttons->addWidget(m_copy);
    m_reset = new KavelButton(QString(), false, m_editing);
    m_reset->setObjectName(QStringLiteral("aiPromptReset"));
    connect(m_reset, &QAbstractButton::clicked, this, &AIPromptEditor::reset);
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    editing->addLayout(buttons);

    m_invalid = overlayLabel(QString(), 11, QFont::Normal, Palette::danger, m_editing);
    m_invalid->setObjectName(QStringLiteral("aiPromptInvalid"));
    wrapWords(*m_invalid);
    editing->addWidget(m_invalid);
    column->addWidget(m_editing);
}

ReferenceEditor AIPromptEditor::promptEditor()
{
    ReferenceEditor prompt;
    prompt.text = {m_prompt.get, [this](const QString& text) {
                       m_prompt.set(text);
                       refresh();
                   }};
    prompt.source = storeReferenceSource(m_store);
    prompt.placeholder = l10n(u"Deine Anweisung");
    prompt.fontSize = 14;
    prompt.identifier = QStringLiteral("aiPromptEditor");
    prompt.externalRevision = m_promptRevision;
    return prompt;
}

void AIPromptEditor::refresh()
{
    const std::vector<AIPromptTemplate> all = choices();
    const QString selected = m_selection.get();
    {
        const QSignalBlocker quiet(m_picker);
        m_picker->clear();
        for (const AIPromptTemplate& t : all)
            m_picker->addItem(t.name, t.id);
        m_picker->setCurrentIndex(m_picker->findData(selected));
    }
    m_pickerLabel->setText(l10n(u"Vorlage"));
    m_disclosure->setText(l10n(u"Prompt anpassen"));
    m_disclosure->setSymbol(m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    m_disclosure->setAccessibleDescription(m_expanded ? l10n(u"Schließen") : l10n(u"Öffnen"));
    m_editing->setVisible(m_expanded);

    m_nameField->setPlaceholderText(l10n(u"Vorlagenname"));
    if (m_nameField->text() != m_name)
        m_nameField->setText(m_name);
    promptEditor().updateView(*m_promptView);

    const bool isValid = valid();
    m_save->setText(l10n(u"Speichern"));
    m_save->setEnabled(isValid);
    m_copy->setText(l10n(u"Als eigene Vorlage"));
    m_copy->setEnabled(isValid && storeAIPrompts(m_store).aiPromptTemplates().size() < storedLimit);
    m_reset->setText(selected.startsWith(u"builtin.") ? l10n(u"Zurücksetzen") : l10n(u"Löschen"));
    m_invalid->setVisible(!isValid);
    m_invalid->setText(l10n(u"Name und Prompt dürfen nicht leer sein. Maximal 120 Zeichen für den Namen und 12.000 "
                            u"für den Prompt."));
}

void AIPromptEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_prompt.get().isEmpty()) {
        load();
        return;
    }
    // The embedding view's text stays; only the name comes from the selected template.
    const std::optional<AIPromptTemplate> c = current();
    m_name = c ? c->name : QString();
    refresh();
}

void AIPromptEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The prompt's text and references are drawn for the look around them, which the children
    // take on only after this widget heard of it.
    if (event->type() == QEvent::PaletteChange && m_promptView)
        QMetaObject::invokeMethod(this, &AIPromptEditor::refresh, Qt::QueuedConnection);
}

void AIPromptEditor::select(const QString& id)
{
    if (id == m_selection.get())
        return;
    m_selection.set(id);
    load();
}

void AIPromptEditor::save()
{
    const std::optional<AIPromptTemplate> c = current();
    if (!c)
        return;
    storeAIPrompts(m_store).saveAIPrompt(AIPromptTemplate{c->id, m_name, c->kind, m_prompt.get()});
    m_selection.set(c->id);
    refresh();
}

void AIPromptEditor::saveCopy()
{
    const std::optional<AIPromptTemplate> c = current();
    if (!c)
        return;
    const QString id = uuidText(QUuid::createUuid());
    storeAIPrompts(m_store).saveAIPrompt(AIPromptTemplate{id, m_name, c->kind, m_prompt.get()});
    select(id);
}

void AIPromptEditor::reset()
{
    storeAIPrompts(m_store).resetAIPrompt(m_selection.get());
    const std::vector<AIPromptTemplate> all = choices();
    if (!all.empty()) {
        m_selection.set(all.front().id);
        load();
    }
}

void AIPromptEditor::setPrompt(const QString& prompt)
{
    m_prompt.set(prompt);
    // The editor takes the text even while it holds the focus.
    ++m_promptRevision;
}

} // namespace kavel
