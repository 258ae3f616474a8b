#include "companion/window/CompanionSection.h"

#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/appearance/AppearanceLook.h"

#include <QStringList>
#include <QVBoxLayout>

namespace kavel {

CompanionSection::CompanionSection(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    hide();
}

QString CompanionSection::key(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QChar(0x1f));
}

bool CompanionSection::sync()
{
    // Every text is rendered in the language of the build and every colour in its look.
    const QString built = key({toText(lookOf(*this)), QString::number(int(AppLocalization::shared().language())),
                               QString::number(devicePixelRatioF()), inputs()});
    if (built == m_built) {
        follow();
        return false;
    }
    m_built = built;
    if (m_content) {
        layout()->removeWidget(m_content);
        CompanionControls::setShown(*m_content, false);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    const bool shown = build(*m_content);
    // Shown now, not once the layout gets round to it, so that what the part holds can be used at once.
    m_content->show();
    CompanionControls::setShown(*this, shown);
    return true;
}

} // namespace kavel
