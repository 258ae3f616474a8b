/*
 * Shows a block's references as a row of chips with a count button, and the whole list in a popup.
 * A change of the references or of the compact form goes through rebuild(), which closes the
 * popup, deletes the row's widgets and creates them anew. rebuild() names the count button
 * "referenceList", and setShowingAll() finds it by that name to place the popup under it. Chips
 * call the open callback directly, while listed rows pass through openFromList(). Whether the list
 * is showing is read from the guarded popup pointer, so no separate flag has to be kept in step.
 */
#include "reference-editor/BlockReferencesView.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"
#include "ui/palette/ReferenceColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavel {

namespace {

constexpr int spacing = 4;

QFont rowFont()
{
    return systemFont(10, QFont::Medium);
}

void fillCapsule(QPainter& p, const QRectF& rect, const QColor& color)
{
    // A radius of half the height turns the ends into half circles: 10 for a capsule 20 high.
    QPainterPath path;
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    p.fillPath(path, color);
}

// A row of the popover: a 6-point dot in the colour, when there is one, then the label.
class ReferenceListRow final : public QAbstractButton {
public:
    ReferenceListRow(const WorklogReference& reference, std::optional<ReferenceColorToken> color, QWidget* parent)
        : QAbstractButton(parent), m_color(color)
    {
        setText(BlockReferencesView::label(reference));
        setObjectName(BlockReferencesView::chipIdentifier(reference));
        setFont(rowFont());
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // The dot's 6 and a gap of 6 are the 12 at which paintEvent starts the label, so both must
        // change together. A label 80 wide with a dot asks for 12 + 80 + 1 = 93.
        const int dot = m_color ? 6 + 6 : 0;
        return {dot + fontMetrics().horizontalAdvance(text()) + 1, std::max(fontMetrics().height(), 6)};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        int x = 0;
        if (m_color) {
            p.setPen(Qt::NoPen);
            p.setBrush(baseColor(*m_color));
            // Dividing by 2.0 keeps the half point: in a row 13 high the dot starts at 3.5.
            p.drawEllipse(QRectF(0, (height() - 6) / 2.0, 6, 6));
            x = 12;
        }
        p.setPen(Palette::ink.resolve(*this));
        p.drawText(rect().adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, unicode::isolated(text()));
    }

private:
    std::optional<ReferenceColorToken> m_color;
};

} // namespace

BlockReferencesView::BlockReferencesView(std::vector<WorklogReference> references, bool compact, ColorSource color,
                                         Open open, QWidget* parent)
    : QWidget(parent), m_references(std::move(references)), m_compact(compact), m_color(std::move(color)),
      m_open(std::move(open))
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The view takes the layout's size hint as its fixed size, so it follows whatever rebuild()
    // puts in without resizing code.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    setFont(rowFont());
    rebuild();
}

BlockReferencesView::~BlockReferencesView()
{
    // As a child the popup would otherwise be deleted by the QWidget destructor, after this
    // class's members are gone. If it has already closed, the pointer is null and nothing happens.
    delete m_popover.data();
}

void BlockReferencesView::setReferences(std::vector<WorklogReference> references)
{
    // Rebuilds even for an equal list, so an open popup closes on every call.
    m_references = std::move(references);
    rebuild();
}

void BlockReferencesView::setCompact(bool compact)
{
    // exchange returns the old value, so setting the same form again leaves the chips and an open
    // list alone.
    if (std::exchange(m_compact, compact) != compact)
        rebuild();
}

QString BlockReferencesView::label(const WorklogReference& reference)
{
    return toText(reference.kind) + reference.name;
}

QString BlockReferencesView::chipIdentifier(const WorklogReference& reference)
{
    return QStringLiteral("referenceChip-") + reference.id();
}

QString BlockReferencesView::countTitle(std::size_t count, bool compact)
{
    // Five references give "+3", or "#@ 5" when compact. The test for more than two keeps the
    // unsigned subtraction from wrapping round.
    return compact ? QStringLiteral("#@ ") + QString::number(count)
                   : QStringLiteral("+") + QString::number(count > 2 ? count - 2 : 0);
}

void BlockReferencesView::rebuild()
{
    // The list goes first, since its rows were made from the references as they were.
    setShowingAll(false);
    // takeAt hands over the layout item but does not delete its widget, so both are deleted here;
    // it returns null once the row is empty.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_compact) {
        for (std::size_t i = 0; i < std::min<std::size_t>(2, m_references.size()); ++i) {
            // A copy, which the click handler captures by value: it does not depend on
            // m_references staying unchanged.
            const WorklogReference reference = m_references[i];
            auto* chip = new ReferenceChip(reference, m_color ? m_color(reference) : std::nullopt, this);
            connect(chip, &QAbstractButton::clicked, this, [this, reference] {
                if (m_open)
                    m_open(reference);
            });
            m_layout->addWidget(chip);
        }
    }
    // Two references need no button, three give two chips and "+1"; the compact form has it even
    // for none, as "#@ 0".
    if (m_compact || m_references.size() > 2) {
        auto* count = new ReferenceCountButton(countTitle(m_references.size(), m_compact), this);
        count->setObjectName(QStringLiteral("referenceList"));
        followLanguage(count, [count] { count->setAccessibleName(l10n(u"Alle Verweise anzeigen")); });
        // A click on the button while the list is open only closes the list.
        count->setAttribute(Qt::WA_NoMouseReplay);
        connect(count, &QAbstractButton::clicked, this, [this] { setShowingAll(!showingAll()); });
        m_layout->addWidget(count);
    }
}

void BlockReferencesView::setShowingAll(bool showing)
{
    if (showing == showingAll())
        return;
    if (!showing) {
        // The member is cleared before close(), so showingAll() is already false while the popup
        // closes. The early return above ensures that the pointer is not null here.
        QWidget* popover = std::exchange(m_popover, nullptr);
        popover->close();
        return;
    }
    // Without a count button there is nothing to place the list under, and the request to show it
    // does nothing.
    QWidget* button = findChild<QWidget*>(QStringLiteral("referenceList"));
    if (!button)
        return;
    auto* popover = new QWidget(this, Qt::Popup);
    // However the popup closes, it is then deleted and the QPointer falls back to null, so the
    // next opening builds a fresh list.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setObjectName(QStringLiteral("referencePopover"));
    popover->setPalette(palette());
    popover->setAutoFillBackground(true);
    QPalette p = popover->palette();
    p.setColor(QPalette::Window, Palette::panel.resolve(*this));
    popover->setPalette(p);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(9);
    auto* heading = new QLabel(l10n(u"VERWEISE"), popover);
    heading->setFont(systemFont(10, QFont::DemiBold));
    QPalette hp = heading->palette();
    hp.setColor(QPalette::WindowText, Palette::muted.resolve(*this));
    heading->setPalette(hp);
    column->addWidget(heading);
    for (const WorklogReference& reference : m_references) {
        auto* row = new ReferenceListRow(reference, m_color ? m_color(reference) : std::nullopt, popover);
        connect(row, &QAbstractButton::clicked, this, [this, reference] { openFromList(reference); });
        column->addWidget(row);
    }
    m_popover = popover;
    popover->adjustSize();
    // Left edges line up, with 4 points between: under a button 17 high the list starts 21 below
    // the button's top.
    popover->move(button->mapToGlobal(QPoint(0, button->height() + 4)));
    popover->show();
}

// `reference` lives in the clicked row's connection. Closing only schedules the popup's deletion,
// so it is still valid when m_open receives it.
void BlockReferencesView::openFromList(const WorklogReference& reference)
{
    // The list closes before the reference opens.
    setShowingAll(false);
    if (m_open)
        m_open(reference);
}

void BlockReferencesView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

ReferenceChip::ReferenceChip(const WorklogReference& reference, std::optional<ReferenceColorToken> color,
                             QWidget* parent)
    : QAbstractButton(parent), m_color(color)
{
    setText(BlockReferencesView::label(reference));
    // The chip may cut its label short; the tooltip has it in full.
    setToolTip(text());
    setObjectName(BlockReferencesView::chipIdentifier(reference));
    setFont(rowFont());
    // A click on a chip leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ReferenceChip::sizeHint() const
{
    // A label measuring 150 counts as 110, so a chip is at most 6 + 9 + 110 + 6 = 131 wide with a
    // dot and 122 without.
    const int label = std::min(fontMetrics().horizontalAdvance(unicode::isolated(text())) + 1, maximumLabelWidth);
    const int dot = m_color ? 5 + 4 : 0;
    return {6 + dot + label + 6, 3 + fontMetrics().height() + 3};
}

void ReferenceChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = m_color ? baseColor(*m_color) : Palette::kavel.resolve(*this);
    // The tint is set on a copy, because the dot is drawn in the full colour.
    QColor background = base;
    background.setAlphaF(0.18f);
    fillCapsule(p, QRectF(rect()), background);
    int x = 6;
    if (m_color) {
        p.setPen(Qt::NoPen);
        p.setBrush(base);
        p.drawEllipse(QRectF(x, (height() - 5) / 2.0, 5, 5));
        x += 5 + 4;
    }
    p.setPen(Palette::ink.resolve(*this));
    // Mirrors sizeHint: at 131 wide with a dot, x is 15 and 131 - 15 - 6 leaves 110. A narrower
    // chip shortens the label further.
    const QRect labelRect(x, 0, std::min(width() - x - 6, maximumLabelWidth), height());
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
               fontMetrics().elidedText(unicode::isolated(text()), Qt::ElideRight, labelRect.width()));
}

ReferenceCountButton::ReferenceCountButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFont(rowFont());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ReferenceCountButton::sizeHint() const
{
    // The padding is 5 at each side and 2 above and below: a title 20 wide gives 31.
    return {5 + fontMetrics().horizontalAdvance(text()) + 1 + 5, 2 + fontMetrics().height() + 2};
}

void ReferenceCountButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillCapsule(p, QRectF(rect()), Palette::panel.resolve(lookOf(*this), 0.75));
    p.setPen(Palette::ink.resolve(*this));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace kavel
