#include "statistics/view/StatisticsSavedNotice.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "workflows/reports/DefaultAppOpener.h"
#include "workflows/reports/OverlayParts.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavel {

StatisticsSavedNotice::StatisticsSavedNotice(QWidget* parent)
    : QWidget(parent), openFolder([](const QUrl& folder) { openWithXdgOpen(folder, [](bool) {}); })
{
    setObjectName(QStringLiteral("statisticsSavedNotice"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* card = new RoundedPanel(Palette::panel, Palette::line, 12, this);
    frame->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    m_text = tokenLabel(this, 12, QFont::Medium, Palette::ink, QStringLiteral("statisticsSavedName"));
    row->addWidget(m_text, 1);
    m_folder = new KavelButton(QString(), false, this);
    m_folder->setObjectName(QStringLiteral("statisticsShowInFolder"));
    connect(m_folder, &QAbstractButton::clicked, this, [this] {
        if (!m_path.isEmpty() && openFolder)
            openFolder(QUrl::fromLocalFile(QFileInfo(m_path).absolutePath()));
    });
    row->addWidget(m_folder);
    m_close = new KavelButton(QString(), false, this);
    m_close->setObjectName(QStringLiteral("statisticsSavedClose"));
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::hide);
    row->addWidget(m_close);
    parent->installEventFilter(this);
    followLanguage(this, [this] { retranslate(); });
    hide();
}

void StatisticsSavedNotice::showFor(const QString& path)
{
    m_path = path;
    retranslate();
    show();
    raise();
    place();
}

bool StatisticsSavedNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return false;
}

void StatisticsSavedNotice::retranslate()
{
    m_text->setText(l10n(u"Saved as %@", {QFileInfo(m_path).fileName()}));
    m_text->setToolTip(m_path);
    m_folder->setText(l10n(u"Show in folder"));
    m_close->setText(l10n(u"Close"));
}

void StatisticsSavedNotice::place()
{
    // Centred over the bottom of the screen, as wide as it needs and never wider than the screen.
    const QWidget& screen = *parentWidget();
    const int width = std::min(screen.width() - 32, std::max(sizeHint().width(), 360));
    const int height = sizeHint().height();
    setGeometry((screen.width() - width) / 2, screen.height() - height - 20, width, height);
}

} // namespace kavel
