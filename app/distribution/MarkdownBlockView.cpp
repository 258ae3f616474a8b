#include "distribution/MarkdownBlockView.h"

#include "distribution/MarkdownImageView.h"
#include "distribution/MarkdownText.h"
#include "ui/controls/Divider.h"
#include "ui/controls/SymbolView.h"
#include "ui/controls/SystemFont.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavel {

namespace {

constexpr double lineSpacing = 3;

QWidget* bulletRow(const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(9);
    auto* markColumn = new QVBoxLayout;
    markColumn->setContentsMargins(0, 2, 0, 0);
    markColumn->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 11, Palette::kavelDeep, row));
    markColumn->addStretch();
    layout->addLayout(markColumn);
    layout->addWidget(new MarkdownText(text, systemFont(12.5), Palette::muted, 0, row), 1);
    QSizePolicy policy = row->sizePolicy();
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    return row;
}

} // namespace

QWidget* blockView(const MarkdownDocument::Block& block, bool compact, const MarkdownDocument& document, QWidget* parent)
{
    using Kind = MarkdownDocument::Block::Kind;
    QWidget* view = nullptr;
    switch (block.kind) {
    case Kind::heading:
        view = new MarkdownText(block.text, systemFont(block.level <= 3 ? 14 : 13, QFont::DemiBold), Palette::ink, 0, parent);
        break;
    case Kind::paragraph: {
        view = new MarkdownText(block.text, systemFont(compact ? 12.5 : 13.5), Palette::muted, lineSpacing, parent);
        // Always its full height for the offered width.
        QSizePolicy policy = view->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        view->setSizePolicy(policy);
        break;
    }
    case Kind::bullet:
        view = bulletRow(block.text, parent);
        break;
    case Kind::quote:
        view = new MarkdownText(block.text, systemFont(compact ? 12.5 : 13.5, QFont::Medium), Palette::ink, lineSpacing, parent);
        break;
    case Kind::image:
        view = new MarkdownImageView(document, block.alt, block.source, compact, parent);
        break;
    case Kind::divider:
        view = new Divider(parent);
        break;
    }
    view->setObjectName(QStringLiteral("markdownBlock-") + QString::number(block.index));
    return view;
}

} // namespace kavel
