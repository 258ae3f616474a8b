/*
 * Builds one window holding the same set of sample controls twice, once per look. The constructor
 * calls makePane() for each look; that sets the look's palette on the pane, and the controls
 * created below it resolve their colours through that palette. The sample blocks, field text and
 * overlay content are made up here, so nothing is loaded or stored. Hovered states come from
 * synthetic enter events, so that a picture of a pane shows them without a pointer.
 */
#include "ui/gallery/UiGallery.h"

#include "domain/models/TimeBlock.h"
#include "foundation/appearance/AppAppearanceMode.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/WorklogOverlay.h"
#include "ui/controls/WorklogTextField.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/BlockStatusView.h"
#include "ui/palette/Palette.h"
#include "ui/palette/ReferenceColors.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>

namespace kavel {

namespace {

// Puts a button into its hovered state, as the pointer resting on it would.
void hover(QWidget* button)
{
    // The three points are the local, scene and global position. sendEvent() delivers at once,
    // before it returns, which is why the event can live on the stack.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(button, &enter);
}

// A rounded card filled with a palette token, as block cards and input chromes are drawn.
class Card final : public QWidget {
public:
    Card(PaletteColor fill, PaletteColor border, double radius, QWidget* parent)
        : QWidget(parent), m_fill(fill), m_border(border), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A pen one unit wide is centred on its path, so the half-unit inset keeps the whole
        // border inside the widget: at a width of 150 the path runs from 0.5 to 149.5 and the
        // stroke covers 0 to 150. Without it the outer half would be clipped.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        // Resolved at each paint against this widget's palette, so one token gives the light or
        // the dark value depending on the pane the card sits in.
        p.fillPath(shape, m_fill.resolve(*this));
        p.strokePath(shape, QPen(m_border.resolve(*this), 1));
    }

private:
    PaletteColor m_fill;
    PaletteColor m_border;
    double m_radius;
};

// The column takes ownership of the new layout; the returned pointer is just for filling it.
QHBoxLayout* row(QVBoxLayout* column, int spacing = 10)
{
    auto* r = new QHBoxLayout;
    r->setSpacing(spacing);
    column->addLayout(r);
    return r;
}

TimeBlock sampleBlock(const char16_t* title, BlockKind kind, const QString& note, std::int64_t start)
{
    TimeBlock block;
    // A version 5 UUID is computed from the name, so equal titles give equal ids: a sample block
    // has the same id in both panes and in every run.
    block.id = QUuid::createUuidV5(QUuid(), QString::fromUtf16(title));
    block.title = QString::fromUtf16(title);
    block.note = note;
    block.startMinute = start;
    // Each sample lasts 45 minutes, so a start of 540 gives an end of 585.
    block.endMinute = start + 45;
    block.kind = kind;
    return block;
}

// A block card: the title, and the status row under it.
QWidget* blockCard(const TimeBlock& block, bool showCalendarText, QWidget* parent)
{
    // Planned blocks have no fill of their own and fall through to the one for logged blocks. For
    // the border, just the calendar kind differs.
    const PaletteColor fill = block.kind == BlockKind::calendar ? Palette::calendar
        : block.kind == BlockKind::pause                        ? Palette::pause
                                                                : Palette::logged;
    const PaletteColor border = block.kind == BlockKind::calendar ? Palette::calendarBorder : Palette::line;
    auto* card = new Card(fill, border, 8, parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(4);
    auto* title = new QLabel(block.title, card);
    title->setTextFormat(Qt::PlainText);
    title->setFont(systemFont(12, QFont::DemiBold));
    column->addWidget(title);
    column->addWidget(new BlockStatusView(block, showCalendarText, card));
    // The size is fixed whatever the title's length; the side margins leave 150 - 2 * 10 = 130
    // units for the title and the status row.
    card->setFixedSize(150, 56);
    return card;
}

// Both callbacks hold the shared pointer by value, so the string lives as long as either of them
// does, beyond the end of makePane(). `parent` may be null when the caller passes the chrome on to
// another widget.
QWidget* textFieldChrome(QWidget* parent, const std::shared_ptr<QString>& model)
{
    auto* chrome = new Card(Palette::input, Palette::inputBorder, 8, parent);
    auto* layout = new QHBoxLayout(chrome);
    layout->setContentsMargins(10, 6, 10, 6);
    WorklogTextField field;
    field.text = {[model] { return *model; }, [model](const QString& t) { *model = t; }};
    field.placeholder = l10n(u"Suchen");
    field.fontSize = 13;
    field.identifier = QStringLiteral("galleryField");
    layout->addWidget(field.makeView(chrome));
    chrome->setFixedWidth(260);
    return chrome;
}

QWidget* makePane(AppearanceLook look, QWidget* parent)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("gallery-") + toText(look));
    // Child widgets inherit this palette, which is how the controls below get their look
    // independently of the application's. The background has to be filled explicitly, since a
    // plain child widget otherwise lets its parent's background show through.
    pane->setPalette(Palette::qtPalette(look));
    pane->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    auto* heading = new QLabel(title(look == AppearanceLook::dark ? AppAppearanceMode::dark : AppAppearanceMode::light), pane);
    heading->setFont(systemFont(17, QFont::DemiBold));
    column->addWidget(heading);

    // Text buttons: plain, prominent, each hovered and disabled.
    QHBoxLayout* buttons = row(column);
    buttons->addWidget(new KavelButton(l10n(u"Abbrechen"), false, pane));
    buttons->addWidget(new KavelButton(l10n(u"Sichern"), true, pane));
    // These two are kept in variables because their enter events are sent at the very end, once
    // the pane is complete.
    auto* hoveredPlain = new KavelButton(l10n(u"Abbrechen"), false, pane);
    auto* hoveredProminent = new KavelButton(l10n(u"Sichern"), true, pane);
    buttons->addWidget(hoveredPlain);
    buttons->addWidget(hoveredProminent);
    auto* disabledPlain = new KavelButton(l10n(u"Abbrechen"), false, pane);
    auto* disabledProminent = new KavelButton(l10n(u"Sichern"), true, pane);
    disabledPlain->setEnabled(false);
    disabledProminent->setEnabled(false);
    buttons->addWidget(disabledPlain);
    buttons->addWidget(disabledProminent);
    buttons->addStretch(1);

    // Icon buttons: idle, hovered, disabled; then the six reference colours with their names.
    QHBoxLayout* icons = row(column, 6);
    // State 0 stays idle, 1 is hovered and 2 is disabled.
    for (int state = 0; state < 3; ++state) {
        auto* button = new KavelIconButton(QStringLiteral("xmark"), pane);
        button->setFixedSize(30, 30);
        button->setAccessibleName(l10n(u"Close"));
        if (state == 1)
            hover(button);
        if (state == 2)
            button->setEnabled(false);
        icons->addWidget(button);
    }
    icons->addSpacing(12);
    for (ReferenceColorToken token : allReferenceColorTokens) {
        auto* name = new QLabel(label(token), pane);
        name->setFont(systemFont(11, QFont::DemiBold));
        // A copy of the label's palette with one role replaced: QLabel draws its text with
        // WindowText. The reference colour does not depend on the look, so both panes show the
        // same one.
        QPalette p = name->palette();
        p.setColor(QPalette::WindowText, baseColor(token));
        name->setPalette(p);
        icons->addWidget(name);
    }
    icons->addStretch(1);

    // Status badges on block cards of each kind.
    QHBoxLayout* cards = row(column, 8);
    // The third card passes false for the calendar text, so its planned badge appears as a symbol
    // without the word, next to one that has it.
    cards->addWidget(blockCard(sampleBlock(u"Weekly sync", BlockKind::calendar, {}, 540), true, pane));
    cards->addWidget(blockCard(sampleBlock(u"Design review", BlockKind::planned, {}, 600), true, pane));
    cards->addWidget(blockCard(sampleBlock(u"Release notes", BlockKind::planned, {}, 660), false, pane));
    cards->addStretch(1);
    QHBoxLayout* cards2 = row(column, 8);
    // The two logged blocks differ in whether they carry a note, the pause has none;
    // BlockStatusView asks hasMissingNote() before adding its hint.
    cards2->addWidget(blockCard(sampleBlock(u"Support queue", BlockKind::logged, {}, 720), true, pane));
    cards2->addWidget(blockCard(sampleBlock(u"Planning", BlockKind::logged, QStringLiteral("Sprint goals"), 780), true, pane));
    cards2->addWidget(blockCard(sampleBlock(u"Lunch", BlockKind::pause, {}, 840), true, pane));
    cards2->addStretch(1);

    // The text field in an input chrome.
    auto model = std::make_shared<QString>();
    QHBoxLayout* fields = row(column);
    // The same model is handed to the overlay's field further down, so both fields of a pane read
    // and write one string, while the other pane has its own.
    fields->addWidget(textFieldChrome(pane, model));
    fields->addStretch(1);

    // An overlay over some window content.
    auto* host = new QWidget(pane);
    host->setFixedSize(540, 380);
    auto* hostColumn = new QVBoxLayout(host);
    hostColumn->setContentsMargins(16, 16, 16, 16);
    for (const char16_t* line : {u"08:30  Support queue", u"09:00  Weekly sync", u"10:00  Design review",
                                 u"11:00  Release notes", u"12:00  Lunch", u"13:00  Planning"}) {
        auto* entry = new QLabel(QString::fromUtf16(line), host);
        entry->setFont(systemFont(13));
        hostColumn->addWidget(entry);
    }
    hostColumn->addStretch(1);
    // The note, the action row and the second field chrome are created without a parent and handed
    // to the overlay's constructor.
    auto* note = new QLabel(l10n(u"Keine Einträge gefunden."));
    wrapWords(*note);
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->addStretch(1);
    actionRow->addWidget(new KavelButton(l10n(u"Abbrechen"), false, actions));
    actionRow->addWidget(new KavelButton(l10n(u"Sichern"), true, actions));
    // The callback is empty, so invoking it changes nothing in the gallery. The overlay gets the
    // host as its parent but is not added to the host's column, which keeps it out of the flow of
    // the lines there.
    auto* overlay = new WorklogOverlay(QStringLiteral("#[Kavel Worklog] review with @[Ada]"), 440, [] {}, actions, 300,
                                       QStringLiteral("worklogOverlayScroll"), {note, textFieldChrome(nullptr, model)},
                                       host);
    overlay->setObjectName(QStringLiteral("galleryOverlay"));
    column->addWidget(host);
    column->addStretch(1);

    // After the layout has placed them: hover needs no pointer, but a size.
    hover(hoveredPlain);
    hover(hoveredProminent);
    return pane;
}

} // namespace

UiGallery::UiGallery(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("KavelWorklog UI gallery"));
    auto* panes = new QHBoxLayout(this);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    // Both panes are children of the gallery and live as long as it does; the pointers kept here,
    // and those pane() returns, do not own them.
    m_light = makePane(AppearanceLook::light, this);
    m_dark = makePane(AppearanceLook::dark, this);
    panes->addWidget(m_light);
    panes->addWidget(m_dark);
}

QWidget* UiGallery::pane(AppearanceLook look) const
{
    return look == AppearanceLook::dark ? m_dark : m_light;
}

} // namespace kavel
