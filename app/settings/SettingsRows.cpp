#include "settings/SettingsRows.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

QWidget* symbolLine(const QString& symbol, PaletteColor color, QLabel* text, QWidget* parent, int side)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(symbol, side, color, line), 0, Qt::AlignTop);
    text->setParent(line);
    row->addWidget(text, 1);
    return line;
}

QWidget* paneHeader(SettingsText title, SettingsText subtitle, QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("paneHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(languageLabel(std::move(title), 23, QFont::DemiBold, Palette::ink, header));
    column->addWidget(languageLabel(std::move(subtitle), 12, QFont::Normal, Palette::muted, header));
    return header;
}

QWidget* settingsCard(QLayout* content, QWidget* parent)
{
    auto* card = new RoundedPanel(Palette::panel, Palette::line, 13, parent);
    content->setContentsMargins(18, 18, 18, 18);
    card->setLayout(content);
    return card;
}

QScrollArea* settingsScrollArea(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    if (content) {
        content->setAutoFillBackground(false);
        scroll->setWidget(content);
    }
    return scroll;
}

QLabel* settingsFooter(QWidget* parent)
{
    QLabel* footer = languageLabel([] { return l10n(u"Änderungen werden automatisch lokal gespeichert."); }, 11,
                                   QFont::Normal, Palette::soft, parent);
    footer->setObjectName(QStringLiteral("settingsFooter"));
    return footer;
}

} // namespace kavel
