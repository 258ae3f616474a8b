#include "onboarding/OnboardingDayPreview.h"

#include "foundation/l10n/AppLocalization.h"
#include "settings/SettingsRows.h"
#include "ui/controls/Divider.h"
#include "ui/controls/ShadowImage.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

namespace {

// The card's outer room for its shadow: 24 blurred, 10 lower.
constexpr int shadowRadius = 24;
constexpr int shadowDrop = 10;
constexpr double cardRadius = 22;

// The meeting row's fixed blue.
constexpr PaletteColor meetingBlue = PaletteColor::fixed(0x8AB9D4);

class TintBar final : public QWidget {
public:
    TintBar(PaletteColor tint, QWidget* parent) : QWidget(parent), m_tint(tint) { setFixedWidth(4); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_tint.resolve(*this));
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    PaletteColor m_tint;
};

QWidget* chip(const QString& text, QWidget* parent)
{
    auto* fill = new RoundedPanel(Palette::paper, std::nullopt, 8, parent);
    fill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(fill);
    layout->setContentsMargins(8, 8, 8, 8);
    QLabel* label = wrappedTokenLabel(fill, 10, QFont::Bold, Palette::ink);
    label->setText(text);
    label->setWordWrap(false);
    layout->addWidget(label);
    return fill;
}

} // namespace

OnboardingDayPreview::OnboardingDayPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingDayPreview"));
    auto* outer = new QVBoxLayout(this);
    // The shadow's room around the card.
    outer->setContentsMargins(shadowRadius, shadowRadius - shadowDrop, shadowRadius, shadowRadius + shadowDrop);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    outer->addLayout(column);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* dot = new RoundedPanel(Palette::kavel, std::nullopt, 6, this);
    dot->setFixedSize(12, 12);
    header->addWidget(dot);
    QLabel* product = wrappedTokenLabel(this, 13, QFont::DemiBold, Palette::ink);
    product->setText(QStringLiteral("KavelWorklog"));
    header->addWidget(product);
    header->addStretch(1);
    header->addWidget(new SymbolView(QStringLiteral("sun.max"), 14, Palette::muted, this));
    column->addLayout(header);

    auto* title = new QHBoxLayout;
    title->addWidget(languageLabel([] { return l10n(u"Your day"); }, 17, QFont::Bold, Palette::ink, this));
    title->addStretch(1);
    title->addWidget(languageLabel([] { return l10n(u"EXAMPLE"); }, 10, QFont::Normal, Palette::muted, this));
    column->addLayout(title);

    auto* quickAdd = new QHBoxLayout;
    quickAdd->setSpacing(6);
    quickAdd->addWidget(languageLabel([] { return l10n(u"QUICK ADD"); }, 10, QFont::DemiBold, Palette::muted, this));
    quickAdd->addStretch(1);
    for (const QString& text : {QStringLiteral("15m"), QStringLiteral("30m"), QStringLiteral("+")})
        quickAdd->addWidget(chip(text, this));
    column->addLayout(quickAdd);

    column->addWidget(previewRow(QStringLiteral("09:00"), QStringLiteral("Focus time"),
                                 QStringLiteral("#Website  \u00B7  @Maren"), QStringLiteral("pencil.line"), Palette::kavel,
                                 this));
    column->addWidget(previewRow(QStringLiteral("10:00"), QStringLiteral("Team catch-up"),
                                 QStringLiteral("Meeting link ready"), QStringLiteral("video"), meetingBlue, this));
    column->addWidget(previewRow(QStringLiteral("10:30"), QStringLiteral("Room for what\u2019s next"),
                                 QStringLiteral("Open time"), QStringLiteral("plus"), Palette::line, this));
    column->addWidget(new Divider(this));
    QLabel* total = languageLabel([] { return l10n(u"1 h 30 min"); }, 10, QFont::Normal, Palette::muted, nullptr);
    column->addWidget(symbolLine(QStringLiteral("checkmark.circle"), Palette::muted, total, this, 11));

    // One element for screen readers: its children are not read one by one.
    followLanguage(this, [this] {
        setAccessibleName(l10n(u"Example workday with an activity, a meeting and open time"));
    });
}

QWidget* OnboardingDayPreview::previewRow(const QString& time, const QString& title, const QString& detail,
                                          const QString& symbol, PaletteColor tint, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel* clock = wrappedTokenLabel(row, 10, QFont::Normal, Palette::muted);
    clock->setText(time);
    clock->setContentsMargins(0, 14, 0, 0);
    clock->setWordWrap(false);
    layout->addWidget(clock, 0, Qt::AlignTop);

    auto* card = new RoundedPanel(Palette::paper, std::nullopt, 10, row);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(10, 0, 10, 0);
    cardRow->setSpacing(10);
    cardRow->addWidget(new TintBar(tint, card));
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 14, 0, 14);
    texts->setSpacing(7);
    QLabel* titleLabel = wrappedTokenLabel(nullptr, 12, QFont::DemiBold, Palette::ink);
    titleLabel->setText(title);
    texts->addWidget(symbolLine(symbol, Palette::ink, titleLabel, card, 12));
    QLabel* detailLabel = wrappedTokenLabel(card, 10, QFont::Normal, Palette::muted);
    detailLabel->setText(detail);
    texts->addWidget(detailLabel);
    cardRow->addLayout(texts, 1);
    layout->addWidget(card, 1);
    return row;
}

void OnboardingDayPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(shadowRadius, shadowRadius - shadowDrop, -shadowRadius,
                                                -(shadowRadius + shadowDrop));
    const QImage shadow = shadowImage(card.size(), cardRadius, shadowRadius, QColor(0, 0, 0, 23), devicePixelRatioF());
    p.drawImage(card.topLeft() + QPointF(-shadowRadius, -shadowRadius + shadowDrop), shadow);
    p.setBrush(Palette::panel.resolve(*this));
    p.setPen(QPen(Palette::line.resolve(*this), 1));
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
}

} // namespace kavel
