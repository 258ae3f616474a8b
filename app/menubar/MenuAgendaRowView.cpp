/*
 * Builds the widget for one agenda row: a body with symbol, times and title, and beside it a join
 * button if the row can be joined. The constructor lays everything out from the row and its state.
 * Afterwards only the hover can change, through setHovered() and applyLook(); a different state
 * otherwise needs a new view, while followLanguage() takes care of some of the texts. Clicks leave
 * as openRequested or joinRequested, and the receiver does the actual work.
 */
#include "menubar/MenuAgendaRowView.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/PlainToolTip.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The row's content on its rounded background; clickable only for a block outside the preview.
class RowBody final : public QAbstractButton {
public:
    explicit RowBody(QWidget* parent) : QAbstractButton(parent) {}
    // While empty, nothing is painted and what lies behind the row shows through.
    std::optional<PaletteColor> background;

protected:
    // Draws the background alone; the labels on top are child widgets that paint themselves.
    void paintEvent(QPaintEvent*) override
    {
        if (!background)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        // applyLook() sets this colour just for a hovered row, so the thinner 0.24 applies to the
        // hover and other backgrounds are opaque in strength.
        const bool accent = *background == Palette::kavel;
        painter.fillPath(path, background->resolve(lookOf(*this), accent ? 0.24 : 1.0));
    }
};

// The join button's own look: dark text on the accent, which are fixed colours in both looks.
const QString joinStyle = QStringLiteral(
    "QPushButton { background: #C6F45A; color: #151A16; border: none; border-radius: 7px; padding: 7px; }"
    "QPushButton:disabled { background: rgba(198, 244, 90, 0.4); color: rgba(21, 26, 22, 0.45); }"
    "QPushButton:pressed { background: #B2DC51; }");

} // namespace

MenuAgendaRowView::MenuAgendaRowView(MenuAgendaRow row, MenuAgendaRowState state, const MeetingAgendaService& meetings,
                                     QWidget* parent)
    : QWidget(parent), m_row(std::move(row)), m_state(state)
{
    setObjectName(QStringLiteral("agendaRow-") + m_row.id);
    const bool current = m_state.current(m_row);
    const bool join = MenuAgendaRowState::canJoin(m_row);
    const PaletteColor text = m_state.past ? Palette::muted : Palette::ink;

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);

    auto* body = new RowBody(this);
    m_body = body;
    body->setObjectName(QStringLiteral("agendaRowBody-") + m_row.id);
    body->setMinimumHeight(48);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QString start = meetings.formatTime(m_row.start, false);
    const QString end = meetings.formatTime(m_row.end, false);
    // Title and separators are plain text, so only the markup-looking title needs escaping.
    body->setToolTip(
        plainToolTip(unicode::isolated(m_row.title) + QStringLiteral(" \u00B7 ") + start + u'\u2013' + end));
    const bool clickable = m_row.blockID && !m_state.guidedPreview;
    // Only a clickable row is disabled, and only while busy. A row without a click action stays
    // enabled, but a press on it leads nowhere as nothing is connected.
    body->setEnabled(!clickable || !m_state.busy);
    body->setFocusPolicy(clickable ? Qt::TabFocus : Qt::NoFocus);
    if (clickable) {
        body->setCursor(Qt::PointingHandCursor);
        // The dereference relies on clickable, which holds only with a blockID; connecting outside
        // this branch would break that.
        connect(body, &QAbstractButton::clicked, this, [this] { Q_EMIT openRequested(*m_row.blockID); });
    }

    auto* content = new QHBoxLayout(body);
    content->setContentsMargins(8, 8, 8, 8);
    content->setSpacing(10);
    auto* symbol = new SymbolView(m_row.symbol(), 14, current ? Palette::ink : Palette::muted, body);
    symbol->setFixedWidth(17);
    content->addWidget(symbol);
    if (m_row.isAllDay()) {
        QLabel* allDay = tokenLabel(body, 12, QFont::Normal, text);
        allDay->setText(l10n(u"Ganztägig"));
        allDay->setFixedWidth(89);
        content->addWidget(allDay);
    } else {
        // In the 24-hour format two columns and the spacing between them take 39 + 10 + 39 = 88,
        // one less than the all-day label's 89, so titles start almost level. The other format
        // gets wider columns.
        const int column = meetings.uses24HourTime() ? 39 : 65;
        for (const QString& time : {start, end}) {
            QLabel* label = tokenLabel(body, 12, QFont::Normal, text);
            label->setText(time);
            label->setFixedWidth(column);
            content->addWidget(label);
        }
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // Kept as a member because applyLook() changes its font with the hover.
    m_title = new LineLimitedLabel(2, text, body);
    m_title->setObjectName(QStringLiteral("agendaRowTitle"));
    m_title->setText(m_row.title);
    texts->addWidget(m_title);
    if (current) {
        QLabel* now = tokenLabel(body, 10, QFont::DemiBold, text, QStringLiteral("agendaRowNow"));
        followLanguage(now, [now] { now->setText(l10n(u"Jetzt")); });
        texts->addWidget(now);
    }
    const std::optional<MeetingLink> link = m_row.meetingLink();
    // The service's name appears only on rows that also get a join button.
    if (join && link) {
        QLabel* service = tokenLabel(body, 10, QFont::Normal, Palette::muted, QStringLiteral("agendaRowService"));
        service->setText(link->service);
        texts->addWidget(service);
    }
    content->addLayout(texts, 1);
    // Lets presses and the pointer reach the body wherever they land, as the labels would
    // otherwise be in between. It has to follow the creation of the last child, since
    // findChildren() sees only what exists by then.
    for (QWidget* child : body->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(body, 1);

    if (join) {
        // A child of the row and not of the body, so it keeps its own clicks and stays independent
        // of the body being disabled.
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("joinEntry-") + m_row.id);
        button->setStyleSheet(joinStyle);
        button->setFont(systemFont(10, QFont::DemiBold));
        button->setCursor(Qt::PointingHandCursor);
        // Resolved for the light look in either appearance, because the button's background does
        // not change with it.
        const QColor ink = Palette::current.resolve(AppearanceLook::light);
        button->setIcon(QIcon(SymbolImage::pixmap(u"video.fill", QSize(14, 14), ink, devicePixelRatioF())));
        // The service is captured by value: link is local to the constructor, while this function
        // can run again after a language change.
        followLanguage(button, [this, button, service = link->service] {
            // A past row's button shows just its icon, so tooltip and accessible name have to say
            // what it does.
            if (!m_state.past)
                button->setText(l10n(u"Meeting beitreten"));
            button->setToolTip(m_state.past ? l10n(u"Meeting-Link öffnen") : plainToolTip(service));
            button->setAccessibleName(m_state.past ? l10n(u"Meeting-Link öffnen") : l10n(u"Meeting beitreten"));
        });
        // Asked once, here. MenuAgendaList replaces the view when the row's state differs, which
        // brings a fresh answer.
        button->setEnabled(m_state.joinEnabled(m_row));
        connect(button, &QPushButton::clicked, this, [this] { Q_EMIT joinRequested(m_row); });
        outer->addWidget(button);
        outer->addSpacing(4);
    }
    // Comes last because it needs both m_title and m_body.
    applyLook();
}

void MenuAgendaRowView::setHovered(bool hovered)
{
    // exchange() stores the new value and returns the old one, so an unchanged hover costs neither
    // a font change nor a repaint.
    if (std::exchange(m_state.hovered, hovered) != hovered)
        applyLook();
}

void MenuAgendaRowView::applyLook()
{
    const bool current = m_state.current(m_row);
    // The hover wins over current, here and for the background: a current row under the pointer is
    // bold on the accent and returns to demi-bold on its own colour afterwards.
    const QFont::Weight weight = m_state.hovered ? QFont::Bold : current ? QFont::DemiBold : QFont::Medium;
    m_title->setFont(systemFont(12, weight));
    // The cast holds because the constructor stores a RowBody in m_body; a different type there
    // would break it.
    auto* body = static_cast<RowBody*>(m_body);
    if (m_state.hovered)
        body->background = Palette::kavel;
    else if (current)
        body->background = Palette::logged;
    else
        body->background.reset();
    // background is a plain field, so changing it does not repaint by itself.
    body->update();
}

} // namespace kavel
