/*
 * Lists the records of a run as cards under a toggle that starts collapsed. setRequests() keeps a
 * copy and rebuilds the cards from it, whether or not the group is open, while setExpanded() only
 * shows or hides their container and turns the arrow. So the two can be called in any order, and
 * opening the group costs no rebuild.
 */
#include "ai/entry-view/AIRequestDisclosure.h"

#include "ai/entry-view/AIEntryViewParts.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/PlainButton.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

AIRequestDisclosure::AIRequestDisclosure(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aiRequestDisclosure"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_toggle = new PlainButton(l10n(u"Verwendete Prompts und Quellen"), QStringLiteral("chevron.right"), this);
    m_toggle->setObjectName(QStringLiteral("aiRequestDisclosureToggle"));
    m_toggle->setTextFont(entryCaptionFont());
    m_toggle->setPadding(plainButtonRingRoom);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    m_content = new QWidget(this);
    m_blocks = new QVBoxLayout(m_content);
    m_blocks->setContentsMargins(0, 0, 0, 0);
    m_blocks->setSpacing(10);
    column->addWidget(m_content);
    m_content->setVisible(false);
}

void AIRequestDisclosure::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_toggle->setSymbol(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    m_content->setVisible(expanded);
}

void AIRequestDisclosure::setRequests(const std::vector<AIRequestRecord>& requests)
{
    // An equal list changes nothing, so repeated updates keep the labels and a text selection the
    // user has made in them.
    if (requests == m_requests)
        return;
    m_requests = requests;
    rebuild();
}

void AIRequestDisclosure::rebuild()
{
    // takeAt() only takes the item out of the layout; the widget still belongs to m_content and
    // must be deleted as well, before the item that gives access to it.
    while (QLayoutItem* item = m_blocks->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto add = [](QVBoxLayout* rows, QWidget* block, const QString& text, const QFont& font) {
        QLabel* label = entryTextLabel(text, font, block);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // The text wraps at the width it is given; a long unbroken word (a line of JSON) must not
        // widen the whole list past its popover.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        rows->addWidget(label);
    };
    // Unlike the texts from add(), headings cannot be selected and keep the label's own size
    // policy.
    const auto heading = [](QVBoxLayout* rows, QWidget* block, const QString& text) {
        QFont font = entryCaptionFont();
        font.setWeight(QFont::DemiBold);
        rows->addWidget(entryTextLabel(text, font, block));
    };
    for (const AIRequestRecord& record : m_requests) {
        auto* block = new EntryCard(8, Palette::input, m_content);
        block->setObjectName(QStringLiteral("aiRequest-") + record.id.toString(QUuid::WithoutBraces).toUpper());
        auto* rows = new QVBoxLayout(block);
        rows->setContentsMargins(10, 10, 10, 10);
        rows->setSpacing(8);
        add(rows, block, record.prompt, entryCaptionFont());
        add(rows, block, record.input, entryMonospacedFont());
        // The answer and the verdict may still be absent; each gets its heading only together with
        // its text, and a later setRequests() with the filled record builds the card again.
        if (record.response) {
            heading(rows, block, l10n(u"Modellantwort"));
            add(rows, block, *record.response, entryMonospacedFont());
        }
        if (record.validation) {
            heading(rows, block, l10n(u"Prüfergebnis"));
            add(rows, block, *record.validation, entryMonospacedFont());
        }
        m_blocks->addWidget(block);
    }
}

} // namespace kavel
