/*
 * Builds the guidance card once, in its constructor, from content computed for the store's
 * selected day at the given time. Symbol, title and message come first, then the buttons that the
 * content calls for, whose clicks go straight to the store. The content stays fixed afterwards and
 * just the time behind the add button can move, so a card whose content is outdated has to be
 * replaced.
 */
#include "capture/gaps/EmptyDayGuidanceView.h"

#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SymbolImage.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavel {

EmptyDayGuidanceView::EmptyDayGuidanceView(WorklogStore& store, Date now, QWidget* parent)
    : QFrame(parent), m_content(EmptyDayGuidanceContent::make(store, now)), m_now(now)
{
    setObjectName(QStringLiteral("dayEmptyGuidance"));
    const EmptyDayGuidanceContent& content = m_content;
    // Stored as the enum's position, `unsaved` being 0 and `upToDate` 7, so reordering the enum
    // changes this value.
    setProperty("guidanceState", int(content.state));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    if (SymbolImage::isKnown(content.symbol)) {
        column->addWidget(new SymbolView(content.symbol, 23, Palette::muted, this));
    }
    // The content holds catalogue keys and they are translated here, so comparing two contents
    // does not depend on the language.
    auto* title = new QLabel(l10n(content.title), this);
    title->setObjectName(QStringLiteral("dayGuidanceTitle"));
    title->setFont(systemFont(13, QFont::DemiBold));
    wrapWords(*title);
    column->addWidget(title);
    QLabel* message = tokenLabel(this, 12, QFont::Normal, Palette::muted, QStringLiteral("dayGuidanceMessage"));
    message->setText(l10n(content.message));
    wrapWords(*message);
    column->addWidget(message);

    // The click handlers keep this pointer, so the store must outlive the card.
    WorklogStore* s = &store;
    if (content.reviewBlock) {
        auto* review = new KavelButton(l10n(u"Eintrag pr\u00fcfen"), true, this);
        review->setWrapsText(true);
        review->setObjectName(QStringLiteral("dayGuidanceReview"));
        // The id is copied into the handler, which opens the block chosen when the card was built.
        connect(review, &QPushButton::clicked, this,
                [s, id = *content.reviewBlock] { storeEditors(*s).openExpandedBlock(id); });
        column->addWidget(review);
    }
    if (content.hasRecorded) {
        auto* report = new KavelButton(l10n(u"T\u00e4tigkeitsnachweis"), false, this);
        report->setWrapsText(true);
        report->setObjectName(QStringLiteral("dayGuidanceReport"));
        connect(report, &QPushButton::clicked, this, [s] {
            // If the week draft cannot be resolved, the click ends here and no report is shown.
            if (storeWeekDrafts(*s).resolveWeekDraft())
                storeSheets(*s).setReportPresented(true);
        });
        column->addWidget(report);
    }
    auto* add = new KavelButton(QStringLiteral("+ ") + l10n(u"T\u00e4tigkeit hinzuf\u00fcgen"), !content.hasRecorded, this);
    add->setWrapsText(true);
    add->setObjectName(QStringLiteral("dayGuidanceAdd"));
    connect(add, &QPushButton::clicked, this, [this, s] {
        // `m_now` is read at the click, not when the card is built, so a card kept through
        // `setNow` asks for a place at the newer time.
        storeCreation(*s).createQuickDuration(30, storeCreation(*s).defaultRequestedStart(m_now),
                                              storeCreation(*s).visibleRange(m_now));
    });
    column->addWidget(add);
}

void EmptyDayGuidanceView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset centres the one-pixel outline on pixels: a card 200 wide is outlined
    // from 0.5 to 199.5.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
    p.fillPath(shape, Palette::paper.resolve(*this));
    p.setPen(Palette::line.resolve(*this));
    p.drawPath(shape);
}

} // namespace kavel
