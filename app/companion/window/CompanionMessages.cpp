/*
 * Shows up to two text lines, an error above a feedback message, and nothing when neither exists.
 * inputs() and build() both take the error from errorOf(), so the key and the visible line follow
 * the same choice of source.
 */
#include "companion/window/CompanionMessages.h"

#include "companion/controller/CompanionController.h"
#include "companion/window/CompanionControls.h"
#include "store/WorklogStoreBanners.h"
#include "ui/palette/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

using namespace CompanionControls;

namespace {

// The controller's error wins; the store's saving error appears only while the controller has
// none.
std::optional<QString> errorOf(const CompanionController& controller)
{
    return controller.error() ? controller.error() : storeBanners(controller.store()).persistenceErrorMessage();
}

} // namespace

CompanionMessages::CompanionMessages(CompanionController& controller, QWidget* parent)
    : CompanionSection(parent), m_controller(controller)
{
}

QString CompanionMessages::inputs() const
{
    const std::optional<QString> error = errorOf(m_controller);
    const std::optional<QString>& feedback = m_controller.feedback();
    // The leading "1" keeps a present but empty text apart from an absent one: the first gives
    // "1", the second an empty string.
    return key({error ? QStringLiteral("1") + *error : QString(), feedback ? QStringLiteral("1") + *feedback : QString()});
}

bool CompanionMessages::build(QWidget& content)
{
    const std::optional<QString> error = errorOf(m_controller);
    const std::optional<QString>& feedback = m_controller.feedback();
    if (!error && !feedback)
        return false;
    // Apart as far as the column's rows are.
    auto* layout = new QVBoxLayout(&content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    if (error) {
        QLabel* line = label(*error, caption(), &content, Palette::danger);
        line->setObjectName(QStringLiteral("companionError"));
        // Lets the user mark the error text with the mouse and copy it.
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(line);
    }
    if (feedback) {
        QLabel* line = label(*feedback, caption(), &content, Palette::kavelDeep);
        line->setObjectName(QStringLiteral("companionFeedback"));
        layout->addWidget(line);
    }
    return true;
}

} // namespace kavel
