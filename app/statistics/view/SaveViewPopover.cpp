#include "statistics/view/SaveViewPopover.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/PopoverFrame.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kavel {

namespace {

constexpr int maximumNameLength = 100;

} // namespace

SaveViewPopover::SaveViewPopover(WorklogStore& store, QWidget* parent) : QObject(parent), m_store(store)
{
    m_frame = new PopoverFrame({}, parent);
    m_frame->setObjectName(QStringLiteral("statisticsSaveViewPopover"));
    m_frame->setFixedWidth(300);
    auto* column = new QVBoxLayout(m_frame);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    m_heading = tokenLabel(m_frame, 13, QFont::DemiBold, Palette::ink);
    column->addWidget(m_heading);
    m_name = new QLineEdit(m_frame);
    m_name->setObjectName(QStringLiteral("statisticsViewName"));
    m_name->setFont(systemFont(13));
    connect(m_name, &QLineEdit::textChanged, this, &SaveViewPopover::nameChanged);
    column->addWidget(m_name);
    m_note = wrappedTokenLabel(m_frame, 10, QFont::Normal, Palette::muted);
    column->addWidget(m_note);
    auto* buttons = new QHBoxLayout;
    m_cancel = new QPushButton(m_frame);
    QPushButton* cancel = m_cancel;
    cancel->setObjectName(QStringLiteral("statisticsCancelSaveView"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &SaveViewPopover::close);
    m_save = new QPushButton(m_frame);
    m_save->setObjectName(QStringLiteral("statisticsConfirmSaveView"));
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &SaveViewPopover::save);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    followLanguage(this, [this] { showTexts(); });
    nameChanged();
}

void SaveViewPopover::showTexts()
{
    m_heading->setText(l10n(u"Save this view"));
    m_name->setPlaceholderText(l10n(u"View name"));
    m_note->setText(l10n(u"Stores the period, filters, time mode and comparison."));
    m_cancel->setText(l10n(u"Cancel"));
    m_save->setText(l10n(u"Save"));
}

bool SaveViewPopover::acceptsName(const QString& name)
{
    return !unicode::isBlank(name) && unicode::graphemeCount(name) <= maximumNameLength;
}

void SaveViewPopover::open(QWidget* anchor)
{
    // In the language in force when it opens.
    showTexts();
    m_name->clear();
    m_frame->adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 4));
    // Kept on the anchor's screen; a button near the right edge opens it leftwards.
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_frame->width())));
    }
    m_frame->move(at);
    m_frame->show();
    m_name->setFocus(Qt::PopupFocusReason);
}

void SaveViewPopover::close()
{
    m_frame->hide();
}

bool SaveViewPopover::isOpen() const
{
    return m_frame->isVisible();
}

QWidget* SaveViewPopover::frame() const
{
    return m_frame;
}

void SaveViewPopover::nameChanged()
{
    m_save->setEnabled(acceptsName(m_name->text()));
}

void SaveViewPopover::save()
{
    if (!acceptsName(m_name->text()))
        return;
    // A refused name keeps the popover open with the text as it stands.
    if (storeStatistics(m_store).saveStatisticsView(m_name->text(), std::nullopt))
        close();
}

} // namespace kavel
