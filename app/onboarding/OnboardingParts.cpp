#include "onboarding/OnboardingParts.h"

#include "settings/SettingsRows.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/OverlayParts.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kavel {

namespace {

// Hands the focus to its button each time the button is shown; a later turn of the event loop,
// so that the page that shows it has finished laying out.
class FocusOnShow final : public QObject {
public:
    explicit FocusOnShow(QWidget* button) : QObject(button), m_button(button) { button->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QTimer::singleShot(0, this, [this] {
                if (m_button && m_button->isVisible() && m_button->isEnabled())
                    m_button->setFocus(Qt::OtherFocusReason);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_button;
};

} // namespace

QWidget* onboardingCard(QVBoxLayout*& column, QWidget* parent)
{
    auto* card = new RoundedPanel(Palette::panel, Palette::line, 16, parent);
    column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    return card;
}

QWidget* symbolCaption(const QString& symbol, std::function<QString()> text, double size, QFont::Weight weight,
                       PaletteColor color, QWidget* parent)
{
    return symbolLine(symbol, color, languageLabel(std::move(text), size, weight, color, nullptr), parent,
                      int(size + 3));
}

void focusWhenShown(QWidget* button)
{
    new FocusOnShow(button);
}

} // namespace kavel
