/*
 * Shows the microphone choice held by a MicrophoneInputs object in a combo box, with warning lines
 * beneath it. The widget keeps no selection of its own: picking an entry writes that entry's id to
 * the inputs, and their change signals lead back to refresh(), which derives texts, warnings and
 * entries from their current state. A language change takes the same path, so refresh() has to
 * tolerate being run repeatedly and at any moment. The inputs are held by reference and must
 * outlive the widget.
 */
#include "dictation/MicrophoneInputPicker.h"

#include "dictation/microphone/MicrophoneInputs.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace kavel {

namespace {
constexpr double body = 13;
constexpr double caption = 11;
} // namespace

MicrophoneInputPicker::MicrophoneInputPicker(MicrophoneInputs& inputs, bool compact, const QString& identifier,
                                             QWidget* parent)
    : QWidget(parent), m_inputs(inputs)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_title = tokenLabel(this, body, QFont::Normal, Palette::ink);
    m_choice = new QComboBox(this);
    m_choice->setObjectName(identifier);
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_title->setBuddy(m_choice);
    row->addWidget(m_title);
    row->addWidget(m_choice, 1);
    stack->addLayout(row);
    if (!compact) {
        m_help = wrappedTokenLabel(this, caption, QFont::Normal, Palette::muted);
        stack->addWidget(m_help);
    }
    m_unavailable = wrappedTokenLabel(this, caption, QFont::Normal, Palette::danger,
                                      QStringLiteral("localDictationMicrophoneUnavailable"));
    stack->addWidget(m_unavailable);
    m_audioMissing = wrappedTokenLabel(this, caption, QFont::Normal, Palette::danger,
                                       QStringLiteral("localDictationAudioMissing"));
    stack->addWidget(m_audioMissing);

    // activated is emitted for a choice made by the user, not for setCurrentIndex(), so refresh()
    // can move the index without writing a choice back to the inputs.
    connect(m_choice, &QComboBox::activated, this,
            [this](int index) { m_inputs.setSelectedUID(m_choice->itemData(index).toString()); });
    connect(&m_inputs, &MicrophoneInputs::inventoryChanged, this, &MicrophoneInputPicker::refresh);
    connect(&m_inputs, &MicrophoneInputs::selectedUIDChanged, this, &MicrophoneInputPicker::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &MicrophoneInputPicker::refresh);
    // The labels were created without text; this first pass fills them and the list.
    refresh();
}

void MicrophoneInputPicker::setBusy(bool busy)
{
    m_choice->setEnabled(!busy);
}

void MicrophoneInputPicker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // This is the refresh of the inputs, not of this widget. The widget follows when they emit
    // inventoryChanged or selectedUIDChanged.
    m_inputs.refresh();
}

void MicrophoneInputPicker::refresh()
{
    m_title->setText(l10n(u"Mikrofon / Eingabequelle"));
    m_choice->setAccessibleName(m_title->text());
    // Stays null in the compact form, which creates no help label.
    if (m_help)
        m_help->setText(l10n(u"Automatisch verwendet den aktuellen Systemeingang. Du kannst auch jedes von macOS erkannte "
                             u"Mikrofon oder virtuelle Eingabegerät wählen. Die Systemauswahl anderer Apps bleibt "
                             u"unverändert."));
    const bool unavailable = m_inputs.selectedUnavailable();
    // Without the program's audio no microphone is known: that is what the user can mend.
    const std::optional<QString>& missing = m_inputs.missingModule();
    m_unavailable->setText(
        l10n(u"Das gewählte Mikrofon ist nicht verfügbar. Verbinde es erneut oder wähle eine andere Quelle."));
    // A missing module takes precedence, so the two warnings never show together.
    m_unavailable->setVisible(unavailable && !missing);
    m_audioMissing->setText(missing ? moduleFailureText(*missing) : QString());
    m_audioMissing->setVisible(missing.has_value());

    // The automatic entry stands first, which makes index 0 the fallback when the selection is
    // looked up below.
    std::vector<std::pair<QString, QString>> entries{{m_inputs.automaticLabel(), QString()}};
    for (const MicrophoneSource& source : m_inputs.inventory().sources)
        entries.emplace_back(source.name, source.id);
    // The vanished choice gets an entry carrying its own id. Without it the lookup below would
    // fall back to index 0 and show automatic while the inputs still hold the other id.
    if (unavailable)
        entries.emplace_back(l10n(u"Gewählte Quelle nicht verfügbar"), m_inputs.selectedUID());

    // Mutes the box until the function returns, so that rebuilding the list is not reported as a
    // change of the choice.
    const QSignalBlocker quiet(m_choice);
    // Rebuilds only on a real difference. Two sources plus automatic give three entries; if the
    // box also has three, labels and ids are compared until the first mismatch. Equal counts keep
    // the index valid for both lists.
    bool same = int(entries.size()) == m_choice->count();
    for (int i = 0; same && i < m_choice->count(); ++i)
        same = m_choice->itemText(i) == entries[std::size_t(i)].first &&
               m_choice->itemData(i).toString() == entries[std::size_t(i)].second;
    if (!same) {
        // A list that changes under an open popup leaves the popup at its old size: it opens
        // again around the new entries.
        const bool open = m_choice->view()->isVisible();
        if (open)
            m_choice->hidePopup();
        m_choice->clear();
        for (const auto& [label, id] : entries)
            m_choice->addItem(label, id);
        // findData() returns -1 for an id that is not in the list, and max() turns that into 0,
        // the automatic entry.
        m_choice->setCurrentIndex(std::max(0, m_choice->findData(m_inputs.selectedUID())));
        if (open)
            m_choice->showPopup();
        return;
    }
    // The list can be unchanged while the selected id is not, so the index is set on this path
    // too.
    m_choice->setCurrentIndex(std::max(0, m_choice->findData(m_inputs.selectedUID())));
}

} // namespace kavel
