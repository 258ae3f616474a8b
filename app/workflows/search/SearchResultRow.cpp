/*
 * Lays out and paints one search hit as a single large button. The constructor builds the labels
 * once; fill() then puts a hit's texts, name and selection into them, and release() takes the row
 * out of the list until it is filled again. Selection is only a painted state here, and the owner
 * decides which row has it.
 */
#include "workflows/search/SearchResultRow.h"

#include "ui/controls/TokenLabel.h"
#include "workflows/reports/OverlayParts.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

namespace {

// A hidden label takes no room in the layout, so a row without note or status is shorter instead
// of showing a blank line.
void setShown(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

SearchResultRow::SearchResultRow(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The keyboard stays with the search field, whose arrow keys move the selection; a click must
    // not take the focus from it.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(l10n(u"Eintrag öffnen und bearbeiten"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* first = new QHBoxLayout;
    // Title and note take two lines at most, cut with an ellipsis: a long text neither widens
    // the row nor runs into the line below it.
    m_title = new LineLimitedLabel(2);
    m_title->setFont(systemFont(14, QFont::DemiBold));
    m_title->setObjectName(QStringLiteral("searchResultTitle"));
    first->addWidget(m_title, 1, Qt::AlignTop);
    first->addSpacing(12);
    m_duration = overlayLabel(QString(), 11, QFont::Medium, Palette::muted);
    first->addWidget(m_duration, 0, Qt::AlignTop);
    column->addLayout(first);
    m_dateLine = overlayLabel(QString(), 11, QFont::Normal, Palette::muted);
    column->addWidget(m_dateLine);
    m_note = new LineLimitedLabel(2, Palette::muted);
    m_note->setFont(systemFont(12));
    m_note->setObjectName(QStringLiteral("searchResultNote"));
    column->addWidget(m_note);
    m_status = overlayLabel(QString(), 10, QFont::Medium, Palette::muted);
    column->addWidget(m_status);
    // Clicks and hovering pass through the labels to the button beneath.
    for (QLabel* label : {m_title, m_duration, m_dateLine, m_note, m_status})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SearchResultRow::fill(const QString& identifier, const Texts& texts, bool selected)
{
    // The name identifies the hit: the search view finds the selected row by comparing it.
    setObjectName(identifier);
    m_title->setText(texts.title);
    m_duration->setText(texts.duration);
    m_dateLine->setText(texts.dateLine);
    setShown(m_note, texts.note);
    setShown(m_status, texts.status);
    setLabelSymbol(*m_status, texts.statusSymbol);
    // Only a row with a status line has the status label by name.
    m_status->setObjectName(texts.status.isEmpty() ? QString() : QStringLiteral("searchResultStatus"));
    setSelected(selected);
    show();
}

void SearchResultRow::release()
{
    hide();
    setObjectName(QString());
    m_status->setObjectName(QString());
}

void SearchResultRow::setSelected(bool selected)
{
    // Called for each built row whenever the selection moves; only the rows that change repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize SearchResultRow::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(100, 40);
}

void SearchResultRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double width = m_selected ? 1.5 : 1;
    // A pen is centred on its path, so the frame is moved in by half its width: 0.75 on each side
    // for the selected 1.5. Without that the outer half would be cut off.
    const QRectF r = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    if (m_selected) {
        p.setBrush(Palette::kavelDeep.resolve(lookOf(*this), 0.13));
        p.setPen(QPen(Palette::kavelDeep.resolve(*this), width));
    } else {
        p.setBrush(Palette::input.resolve(*this));
        p.setPen(QPen(Palette::line.resolve(*this), width));
    }
    p.drawRoundedRect(r, 10, 10);
}

} // namespace kavel
