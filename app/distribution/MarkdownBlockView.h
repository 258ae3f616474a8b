#pragma once

#include "distribution/MarkdownDocument.h"

class QWidget;

namespace kavel {

// The view of one block in the roadmap window's cards: normal size for the summary card, compact
// for the section cards and the footer note. Image blocks look their files up in `document`.
QWidget* blockView(const MarkdownDocument::Block& block, bool compact, const MarkdownDocument& document,
                   QWidget* parent = nullptr);

} // namespace kavel
