#include "ai/views/AISettingsView.h"

#include "ai/views/AIModelView.h"
#include "ai/views/AIPromptEditor.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/AccentRoom.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

AISettingsView::AISettingsView(WorklogStore& store, LocalAIController* controller, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("aiSettings"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(24);
    if (controller)
        column->addWidget(new AIModelView(*controller, content));
    column->addWidget(new AIPromptEditor(
        store, {allAIPromptTemplateKinds.begin(), allAIPromptTemplateKinds.end()},
        {[this] { return m_selection; }, [this](const QString& id) { m_selection = id; }},
        {[this] { return m_prompt; }, [this](const QString& text) { m_prompt = text; }}, content));
    QLabel* note = overlayLabel(QString(), 11, QFont::Normal, Palette::muted, content);
    note->setObjectName(QStringLiteral("aiBackupNote"));
    wrapWords(*note);
    const auto word = [note] {
        note->setText(l10n(u"Eigene Vorlagen sind Teil deiner Sicherung. Modelle, API-Keys, Geräte-Einstellungen und "
                           u"Gespräche werden nicht mitgesichert."));
    };
    word();
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, note, word);
    column->addWidget(note);
    column->addStretch(1);
    setWidget(content);
}

} // namespace kavel
