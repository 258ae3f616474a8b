#include "ai/views/AIProcessingNotice.h"

#include "ai/engine/LocalAIController.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/controls/SymbolView.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

namespace {
constexpr double caption = 11;
}

AIProcessingNotice::AIProcessingNotice(LocalAIController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("aiProcessingNotice"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    m_symbol = new SymbolView(QStringLiteral("network"), 12, Palette::muted, this);
    line->addWidget(m_symbol, 0, Qt::AlignVCenter);
    m_provider = overlayLabel(QString(), caption, QFont::Normal, Palette::muted, this);
    m_provider->setObjectName(QStringLiteral("aiProcessingProvider"));
    line->addWidget(m_provider, 1);
    column->addLayout(line);
    m_note = overlayLabel(QString(), caption, QFont::Normal, Palette::muted, this);
    wrapWords(*m_note);
    m_note->setObjectName(QStringLiteral("aiProcessingNote"));
    column->addWidget(m_note);
    connect(&m_controller, &LocalAIController::changed, this, &AIProcessingNotice::refresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &AIProcessingNotice::refresh);
    refresh();
}

void AIProcessingNotice::refresh()
{
    const bool local = m_controller.provider() == TextAIProvider::local;
    m_symbol->setSymbol(local ? QStringLiteral("desktopcomputer") : QStringLiteral("network"));
    m_provider->setText(m_controller.providerLabel());
    m_note->setText(local ? l10n(u"Einträge, Prompts und Berichte werden ausschließlich auf diesem Mac verarbeitet.")
                          : l10n(u"Eingabetext und ausgewählte Quellen werden an OpenAI gesendet. Audio wird lokal "
                                 u"erkannt."));
}

} // namespace kavel
