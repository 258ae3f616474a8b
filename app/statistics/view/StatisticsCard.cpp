#include "statistics/view/StatisticsCard.h"

#include "statistics/view/StatisticsTheme.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/ToneLabel.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kavel {

StatisticsCard::StatisticsCard(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* heading = new ToneLabel(title, this);
    heading->setObjectName(QStringLiteral("cardTitle"));
    heading->setTextFont(systemFont(13, QFont::DemiBold));
    heading->setTone(Palette::ink);
    header->addWidget(heading);
    auto* sub = new ToneLabel(subtitle, this);
    sub->setTextFont(systemFont(10));
    sub->setTone(Palette::muted);
    sub->setElides(true);
    header->addWidget(sub, 1);
    column->addLayout(header);
    m_content = new QVBoxLayout;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(8);
    column->addLayout(m_content, 1);
}

void StatisticsCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    StatisticsTheme::paintSurface(p, *this, rect(), StatisticsTheme::surface, StatisticsTheme::border, 0.75, 9);
}

} // namespace kavel
