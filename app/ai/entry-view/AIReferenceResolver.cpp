/*
 * Settles the first unresolved word of the bound text through a candidate button, a new reference
 * under an edited name, or the word without its sign. Each choice builds a full new text from the
 * binding's current value and goes through write(), which stores it and calls refresh(); refresh()
 * searches again, so the next word comes up or the widget hides. Text changed elsewhere reaches
 * the widget only through a call to refresh().
 */
#include "ai/entry-view/AIReferenceResolver.h"

#include "ai/entry-view/AIEntryViewParts.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

AIReferenceResolver::AIReferenceResolver(WorklogTextField::TextBinding text,
                                         std::function<std::vector<WorklogReference>()> known, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_known(std::move(known))
{
    setObjectName(QStringLiteral("aiReferenceResolver"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    QFont bold = entryCaptionFont();
    bold.setBold(true);
    m_title = entryTextLabel(QString(), bold, this);
    m_title->setObjectName(QStringLiteral("aiReferenceResolverTitle"));
    column->addWidget(m_title);
    m_candidates = new QWidget(this);
    m_candidateRows = new QVBoxLayout(m_candidates);
    m_candidateRows->setContentsMargins(0, 0, 0, 0);
    m_candidateRows->setSpacing(4);
    column->addWidget(m_candidates);

    auto* row = new QHBoxLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("aiReferenceResolverName"));
    m_name->setPlaceholderText(l10n(u"Name des Verweises"));
    row->addWidget(m_name, 1);
    m_use = new QPushButton(l10n(u"Diesen Verweis verwenden"), this);
    m_use->setObjectName(QStringLiteral("aiReferenceResolverUse"));
    row->addWidget(m_use);
    m_plain = new QPushButton(l10n(u"Ohne Verweis"), this);
    m_plain->setObjectName(QStringLiteral("aiReferenceResolverPlain"));
    row->addWidget(m_plain);
    column->addLayout(row);

    // A name that clean() reduces to nothing cannot be used, so the button is off for it.
    connect(m_name, &QLineEdit::textChanged, this,
            [this] { m_use->setEnabled(!WorklogReference::clean(m_name->text()).isEmpty()); });
    connect(m_use, &QPushButton::clicked, this, [this] {
        if (!m_first)
            return;
        // The copy keeps the rest of the word's own reference; only the name comes from the field.
        WorklogReference chosen = m_first->reference;
        chosen.name = m_name->text();
        write(m_first->resolving(m_text.get(), chosen));
    });
    connect(m_plain, &QPushButton::clicked, this, [this] {
        if (!m_first)
            return;
        const QString current = m_text.get();
        // The text may have changed since the last refresh(), so the stored range is used only
        // while it lies inside the text and still holds the same literal.
        if (m_first->location + m_first->length > current.size() ||
            QStringView(current).mid(m_first->location, m_first->length) != m_first->literal)
            return;
        QString replaced = current;
        // mid(1) drops the leading sign: in "Call #foo now" the word at location 5 with length 4
        // becomes "foo", and the text "Call foo now".
        replaced.replace(m_first->location, m_first->length, m_first->literal.mid(1));
        write(replaced);
    });
    refresh();
}

void AIReferenceResolver::write(const QString& text)
{
    m_text.set(text);
    refresh();
}

void AIReferenceResolver::refresh()
{
    const std::vector<AIUnresolvedReference> tokens = AIUnresolvedReference::find(m_text.get(), m_known());
    std::optional<AIUnresolvedReference> first;
    if (!tokens.empty())
        first = tokens.front();
    // While the first word keeps its id, the buttons and a name being typed stay as they are.
    // m_first is still replaced, so the handlers work with the newest location.
    const bool moved = !first || !m_first || first->id() != m_first->id();
    m_first = first;
    setVisible(m_first.has_value());
    if (!m_first || !moved)
        return;

    m_title->setText(l10n(u"Verweis zuordnen:") + u' ' + m_first->literal);
    while (QLayoutItem* item = m_candidateRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With 12 candidates, the first 8 get a button, in the order they have in the list.
    const std::size_t shown = std::min(m_first->candidates.size(), candidateLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        const WorklogReference candidate = m_first->candidates[i];
        auto* button = new QPushButton(buttonText(toText(candidate.kind) + candidate.name), m_candidates);
        button->setObjectName(QStringLiteral("aiReferenceCandidate-") + candidate.id());
        connect(button, &QPushButton::clicked, this, [this, candidate] {
            if (m_first)
                write(m_first->resolving(m_text.get(), candidate));
        });
        m_candidateRows->addWidget(button, 0, Qt::AlignLeft);
    }
    m_name->setText(m_first->reference.name);
}

void AIReferenceResolver::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, Palette::input.resolve(*this));
}

} // namespace kavel
