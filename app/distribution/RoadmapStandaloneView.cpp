#include "distribution/RoadmapStandaloneView.h"

#include "distribution/CardFrame.h"
#include "distribution/MarkdownBlockView.h"
#include "distribution/MarkdownImageView.h"
#include "distribution/MarkdownText.h"
#include "distribution/RoadmapTabButton.h"
#include "distribution/SectionGrid.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/KavelIconButton.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace kavel {

namespace {

using Block = MarkdownDocument::Block;

// A label whose letters stand `tracking` points further apart than the font sets them.
QLabel* trackedLabel(QWidget* parent, const QString& text, double size, QFont::Weight weight, PaletteColor color,
                     double tracking = 0, const QString& name = {})
{
    QLabel* label = overlayLabel(text, size, weight, color, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    if (tracking != 0) {
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
        label->setFont(font);
    }
    return label;
}

// A card's column whose height follows its width, so cards in a row grow with wrapped text.
QVBoxLayout* column(QWidget* owner, int spacing, QMargins margins = {})
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

// A picture of the page as it was, fading out over the new page and then gone.
class FadingSnapshot final : public QWidget {
public:
    FadingSnapshot(QPixmap picture, QWidget* over) : QWidget(over), m_picture(std::move(picture))
    {
        setObjectName(QStringLiteral("roadmapHistoryFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(RoadmapTabButton::animationMilliseconds);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_opacity = value.toDouble();
            update();
        });
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        fade->start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(m_opacity);
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    double m_opacity = 1;
};

} // namespace

RoadmapStandaloneView::RoadmapStandaloneView(std::function<void()> onClose, MarkdownDocument document,
                                             ResourceBundle bundle, std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent), m_onClose(std::move(onClose)), m_bundle(std::move(bundle)),
      m_reduceMotion(std::move(reduceMotion)), m_document(std::move(document))
{
    setObjectName(QStringLiteral("roadmapStandaloneView"));
    setMinimumSize(680, 620);
    auto* layout = column(this, 0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildTabBar());
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("roadmapHistoryScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    // The page is built when the view comes on screen, which reads its document afresh.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] {
        for (auto* label : findChildren<QLabel*>(QStringLiteral("roadmapHistoryTitle")))
            label->setText(l10n(u"Roadmap & History"));
        for (auto* label : findChildren<QLabel*>(QStringLiteral("roadmapHistorySubtitle")))
            label->setText(l10n(u"A living view of where KavelWorklog is going and how it got here."));
        for (auto* button : findChildren<QAbstractButton*>(QStringLiteral("reloadRoadmapHistory")))
            button->setToolTip(l10n(u"Refresh")), button->setAccessibleName(l10n(u"Refresh"));
        for (auto* button : findChildren<QAbstractButton*>(QStringLiteral("closeRoadmapHistory")))
            button->setToolTip(l10n(u"Close")), button->setAccessibleName(l10n(u"Close"));
        rebuildContent();
    });
}

void RoadmapStandaloneView::setSelectedTab(RoadmapTab tab)
{
    if (tab == m_selectedTab)
        return;
    const bool animated = !(m_reduceMotion && m_reduceMotion()) && isVisible();
    m_selectedTab = tab;
    for (RoadmapTabButton* button : m_tabs)
        button->setSelected(button->tab() == tab, animated);
    // The page as it was fades out over the new one.
    if (animated)
        new FadingSnapshot(m_scroll->viewport()->grab(), m_scroll->viewport());
    reload();
}

void RoadmapStandaloneView::reload()
{
    m_document = MarkdownDocument::load(toText(m_selectedTab), m_bundle);
    ++m_loads;
    rebuildContent();
}

void RoadmapStandaloneView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        reload();
}

void RoadmapStandaloneView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const AppearanceLook look = lookOf(*this);
    QLinearGradient backdrop(QPointF(0, 0), QPointF(width(), height()));
    backdrop.setColorAt(0, Palette::desktop.resolve(look));
    backdrop.setColorAt(1, Palette::paper.resolve(look, 0.88));
    p.fillRect(rect(), Palette::desktop.resolve(look));
    p.fillRect(rect(), backdrop);
}

QWidget* RoadmapStandaloneView::buildHeader()
{
    auto* header = new CardFrame({.fill = Palette::panel, .fillOpacity = 0.96, .hairlineBelow = true}, this);
    header->setObjectName(QStringLiteral("roadmapHistoryHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(30, 24, 30, 24);
    row->setSpacing(18);
    auto* badge = new CardFrame(
        {.fill = Palette::kavel, .radius = 18, .shadow = CardShadow{Palette::kavelDeep, 0.22, 14, 6}}, header);
    badge->setObjectName(QStringLiteral("roadmapHistoryBadge"));
    badge->setFixedSize(62, 62);
    auto* map = new SymbolView(QStringLiteral("map.fill"), 28, Palette::ink, badge);
    map->move(17, 17);
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    QLabel* title = trackedLabel(header, l10n(u"Roadmap & History"), 27, QFont::Bold, Palette::ink, -0.4,
                                 QStringLiteral("roadmapHistoryTitle"));
    texts->addWidget(title);
    texts->addWidget(trackedLabel(header, l10n(u"A living view of where KavelWorklog is going and how it got here."),
                                  12.5, QFont::Normal, Palette::muted, 0, QStringLiteral("roadmapHistorySubtitle")));
    row->addLayout(texts);
    row->addStretch(1);
    auto* refresh = new KavelIconButton(QStringLiteral("arrow.clockwise"), header);
    refresh->setObjectName(QStringLiteral("reloadRoadmapHistory"));
    refresh->setFixedSize(30, 30);
    refresh->setToolTip(l10n(u"Refresh"));
    refresh->setAccessibleName(l10n(u"Refresh"));
    connect(refresh, &QAbstractButton::clicked, this, &RoadmapStandaloneView::reload);
    row->addWidget(refresh);
    if (m_onClose) {
        auto* close = new KavelIconButton(QStringLiteral("xmark"), header);
        close->setObjectName(QStringLiteral("closeRoadmapHistory"));
        close->setFixedSize(32, 32);
        close->setToolTip(l10n(u"Close"));
        close->setAccessibleName(l10n(u"Close"));
        connect(close, &QAbstractButton::clicked, this, [this] { m_onClose(); });
        row->addWidget(close);
    }
    return header;
}

QWidget* RoadmapStandaloneView::buildTabBar()
{
    auto* bar = new CardFrame({.fill = Palette::paper, .fillOpacity = 0.7, .hairlineBelow = true}, this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(30, 14, 30, 14);
    row->setSpacing(10);
    for (RoadmapTab tab : allRoadmapTabs) {
        auto* button = new RoadmapTabButton(tab, bar);
        button->setSelected(tab == m_selectedTab);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { setSelectedTab(tab); });
        m_tabs.push_back(button);
        row->addWidget(button, 1);
    }
    return bar;
}

void RoadmapStandaloneView::rebuildContent()
{
    // The page draws the section cards' shadows, which reach past the grid and the timeline.
    auto* page = new CardSurface;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(30, 22, 30, 34);
    centre->addStretch(0);
    auto* content = new QWidget(page);
    content->setObjectName(QStringLiteral("roadmapHistoryContent"));
    content->setMaximumWidth(840);
    auto* rows = column(content, 22);
    centre->addWidget(content, 1);
    centre->addStretch(0);
    rows->addWidget(summaryCard(content));
    rows->addWidget(kickerRow(content));
    const std::vector<MarkdownDocument::Section> sections = m_document.sections();
    m_grid = nullptr;
    if (m_selectedTab == RoadmapTab::roadmap) {
        m_grid = new SectionGrid(content);
        m_grid->setObjectName(QStringLiteral("roadmapHistoryGrid"));
        for (std::size_t i = 0; i < sections.size(); ++i)
            m_grid->addCard(sectionCard(sections[i], i, m_grid));
        rows->addWidget(m_grid);
        if (!m_document.footer().empty())
            rows->addWidget(footerNote(content));
    } else {
        auto* timeline = new QWidget(content);
        timeline->setObjectName(QStringLiteral("roadmapHistoryTimeline"));
        auto* list = column(timeline, 0);
        for (std::size_t i = 0; i < sections.size(); ++i)
            list->addWidget(historyRow(sections[i], i, i + 1 == sections.size(), timeline));
        rows->addWidget(timeline);
    }
    rows->addStretch(1);
    // The scroll area takes the page's height for the width it has: a wrapping label's own
    // minimum, measured at a narrow width, would leave a screen of empty space below the footer.
    QSizePolicy policy = page->sizePolicy();
    policy.setVerticalPolicy(QSizePolicy::Ignored);
    page->setSizePolicy(policy);
    m_scroll->setWidget(page);
    // setWidget fills the page; the backdrop shows through instead.
    page->setAutoFillBackground(false);
}

QWidget* RoadmapStandaloneView::summaryCard(QWidget* parent)
{
    auto* card = new CardFrame({.fill = Palette::panel, .gradientTo = Palette::kavel, .gradientOpacity = 0.11,
                                .outline = Palette::line, .radius = 16},
                               parent);
    card->setObjectName(QStringLiteral("roadmapSummaryCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);
    auto* circle = new CardFrame({.fill = Palette::kavel, .fillOpacity = 0.3, .radius = 22}, card);
    circle->setFixedSize(44, 44);
    auto* symbol = new SymbolView(QString::fromUtf16(textsOf(m_selectedTab).symbol), 19, Palette::ink, circle);
    symbol->setObjectName(QStringLiteral("roadmapSummarySymbol"));
    symbol->move(12, 12);
    auto* symbolColumn = new QVBoxLayout;
    symbolColumn->addWidget(circle);
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    QLabel* title = trackedLabel(card, l10n(m_document.title()), 22, QFont::Bold, Palette::ink, 0,
                                 QStringLiteral("roadmapSummaryTitle"));
    title->setTextFormat(Qt::PlainText);
    wrapWords(*title);
    texts->addWidget(title);
    for (const Block& block : m_document.intro()) {
        if (block.kind != Block::Kind::image && block.kind != Block::Kind::divider)
            texts->addWidget(blockView(block, false, m_document, card));
    }
    row->addLayout(texts, 1);
    return card;
}

QWidget* RoadmapStandaloneView::kickerRow(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(trackedLabel(box, l10n(textsOf(m_selectedTab).contentKicker), 10, QFont::Bold, Palette::soft, 1.5,
                                QStringLiteral("roadmapContentKicker")),
                   0, Qt::AlignBaseline);
    row->addStretch(1);
    row->addWidget(trackedLabel(box, l10n(u"%@ sections", {QString::number(m_document.sections().size())}), 10.5,
                                QFont::Medium, Palette::muted, 0, QStringLiteral("roadmapSectionCount")),
                   0, Qt::AlignBaseline);
    return box;
}

QWidget* RoadmapStandaloneView::sectionIcon(const std::optional<Block>& image, QWidget* parent)
{
    auto* tile = new CardFrame({.fill = Palette::kavel, .fillOpacity = 0.34, .radius = 11}, parent);
    tile->setObjectName(QStringLiteral("roadmapSectionIcon"));
    tile->setFixedSize(42, 42);
    QWidget* inner = nullptr;
    if (image)
        inner = new MarkdownImageView(m_document, image->alt, image->source, true, tile);
    else
        inner = new SymbolView(QString::fromUtf16(textsOf(m_selectedTab).symbol), 18, Palette::ink, tile);
    inner->setMaximumSize(42, 42);
    inner->move((42 - std::min(42, inner->width())) / 2, (42 - std::min(42, inner->height())) / 2);
    return tile;
}

QWidget* RoadmapStandaloneView::sectionCard(const MarkdownDocument::Section& section, std::size_t index, QWidget* parent)
{
    std::optional<Block> image;
    std::vector<Block> body;
    for (const Block& block : section.blocks) {
        if (block.kind != Block::Kind::image)
            body.push_back(block);
        else if (!image)
            image = block;
    }
    auto* card = new CardFrame({.fill = Palette::panel, .outline = Palette::line, .radius = 15,
                                .shadow = CardShadow{Palette::ink, 0.045, 12, 5}},
                               parent);
    card->setObjectName(QStringLiteral("roadmapHistorySection-") + section.id);
    card->setMinimumHeight(170);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    card->setSizePolicy(policy);
    auto* layout = column(card, 14, QMargins(18, 18, 18, 18));
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(sectionIcon(image, card), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(5);
    titles->addWidget(trackedLabel(card, l10n(textsOf(m_selectedTab).cardKicker), 9, QFont::Bold, Palette::kavelDeep,
                                   1.1, QStringLiteral("roadmapCardKicker")));
    auto* title = new MarkdownText(section.title, systemFont(15.5, QFont::DemiBold), Palette::ink, 0, card);
    title->setObjectName(QStringLiteral("roadmapSectionTitle"));
    titles->addWidget(title);
    top->addLayout(titles, 1);
    QLabel* number = trackedLabel(card, QString::asprintf("%02zu", index + 1), 10, QFont::DemiBold, Palette::soft, 0,
                                  QStringLiteral("roadmapSectionNumber"));
    number->setFont(monospacedFont(10, QFont::DemiBold));
    top->addWidget(number, 0, Qt::AlignTop);
    layout->addLayout(top);
    for (const Block& block : body)
        layout->addWidget(blockView(block, true, m_document, card));
    layout->addStretch(1);
    return card;
}

QWidget* RoadmapStandaloneView::historyRow(const MarkdownDocument::Section& section, std::size_t index, bool isLast,
                                           QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("roadmapHistoryRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, isLast ? 0 : 14);
    layout->setSpacing(14);
    auto* marker = new QVBoxLayout;
    marker->setSpacing(0);
    auto* dot = new CardFrame({.fill = Palette::current, .radius = 12}, row);
    dot->setFixedSize(24, 24);
    auto* inner = new CardFrame({.fill = Palette::kavel, .radius = 4}, dot);
    inner->setGeometry(8, 8, 8, 8);
    marker->addWidget(dot, 0, Qt::AlignHCenter);
    if (!isLast) {
        auto* line = new CardFrame({.fill = Palette::calendarBorder}, row);
        line->setObjectName(QStringLiteral("roadmapHistoryLine"));
        line->setFixedWidth(1);
        line->setMinimumHeight(154);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        marker->addWidget(line, 1, Qt::AlignHCenter);
    } else {
        marker->addStretch(1);
    }
    layout->addLayout(marker);
    layout->addWidget(sectionCard(section, index, row), 1);
    return row;
}

QWidget* RoadmapStandaloneView::footerNote(QWidget* parent)
{
    auto* note = new CardFrame({.fill = Palette::kavel, .fillOpacity = 0.12, .outline = Palette::kavelDeep,
                                .outlineOpacity = 0.24, .radius = 13},
                               parent);
    note->setObjectName(QStringLiteral("roadmapFooterNote"));
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto* symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, 1, 0, 0);
    symbolColumn->addWidget(new SymbolView(QStringLiteral("info.circle.fill"), 16, Palette::kavelDeep, note));
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(trackedLabel(note, l10n(u"A note on timing"), 12.5, QFont::DemiBold, Palette::ink));
    for (const Block& block : m_document.footer())
        texts->addWidget(blockView(block, true, m_document, note));
    row->addLayout(texts, 1);
    return note;
}

} // namespace kavel
