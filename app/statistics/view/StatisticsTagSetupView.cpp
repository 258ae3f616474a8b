#include "statistics/view/StatisticsTagSetupView.h"

#include "foundation/core/Unicode.h"
#include "foundation/l10n/AppLocalization.h"
#include "statistics/model/AppSection.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreStatistics.h"
#include "ui/controls/Divider.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "ui/controls/ButtonText.h"
#include "ui/window/WindowCloseKeys.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavel {

namespace {

QString label(const WorklogReference& reference)
{
    return toText(reference.kind) + reference.name;
}

} // namespace

StatisticsTagSetupView::StatisticsTagSetupView(WorklogStore& store, StatisticsTagSetup role,
                                               std::vector<WorklogReference> references, QWidget* parent)
    : QDialog(parent), m_store(store), m_role(role), m_references(std::move(references))
{
    setObjectName(QStringLiteral("statisticsTagSetup"));
    setWindowTitle(title(role));
    closeWithKeys(*this);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(430);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->setSizeConstraint(QLayout::SetFixedSize);
    QLabel* heading = tokenLabel(this, 17, QFont::Bold, Palette::ink, QStringLiteral("statisticsTagSetupTitle"));
    heading->setText(title(role));
    column->addWidget(heading);
    QLabel* description = wrappedTokenLabel(this, 13, QFont::Normal, Palette::muted);
    description->setText(role == StatisticsTagSetup::projects
                             ? l10n(u"Selected #tags become projects. Your entry titles and notes stay as written.")
                             : l10n(u"Meeting time uses only entries with one of these #tags."));
    description->setFixedWidth(430 - 48);
    column->addWidget(description);

    if (m_references.empty()) {
        QLabel* none = wrappedTokenLabel(this, 13, QFont::Normal, Palette::ink, QStringLiteral("statisticsTagSetupNoTags"));
        none->setText(l10n(u"Add a #tag to an entry first, then choose its role here."));
        none->setContentsMargins(0, 20, 0, 20);
        none->setFixedWidth(430 - 48);
        column->addWidget(none);
    } else {
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("statisticsTagSetupSearch"));
        m_search->setPlaceholderText(l10n(u"Search tags"));
        m_search->setFont(systemFont(13));
        m_search->setClearButtonEnabled(false);
        connect(m_search, &QLineEdit::textChanged, this, &StatisticsTagSetupView::showTags);
        column->addWidget(m_search);

        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("statisticsTagSetupList"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setMinimumHeight(100);
        // The keys go from the search straight to the switches.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setMaximumHeight(260);
        scroll->viewport()->setAutoFillBackground(false);
        auto* list = new QWidget;
        list->setAutoFillBackground(false);
        m_rows = new QVBoxLayout(list);
        m_rows->setContentsMargins(4, 4, 4, 4);
        m_rows->setSpacing(12);
        scroll->setWidget(list);
        column->addWidget(scroll);
    }

    m_error = wrappedTokenLabel(this, 10, QFont::Normal, Palette::muted, QStringLiteral("statisticsTagSetupError"));
    m_error->setFixedWidth(430 - 48);
    column->addWidget(m_error);
    column->addWidget(new Divider(this));

    auto* buttons = new QHBoxLayout;
    auto* manage = new QPushButton(l10n(u"Manage tags"), this);
    m_manage = manage;
    manage->setObjectName(QStringLiteral("statisticsTagSetupManage"));
    manage->setAutoDefault(false);
    connect(manage, &QPushButton::clicked, this, [this] {
        accept();
        // Whether the store lets the screen go is its own business; the sheet is closed either way.
        storeSections(m_store).navigateApp(AppSection::tags);
    });
    auto* done = new QPushButton(l10n(u"Done"), this);
    done->setObjectName(QStringLiteral("statisticsTagSetupDone"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(manage);
    buttons->addStretch(1);
    buttons->addWidget(done);
    column->addLayout(buttons);
    if (m_rows)
        showTags();

    observeStore(m_store, this, [this](WorklogStoreProperty p) {
        if (p == WorklogStoreProperty::statisticsConfiguration || p == WorklogStoreProperty::persistenceErrorMessage)
            followStore();
    });
    followStore();
}

std::vector<WorklogReference> StatisticsTagSetupView::shownTags(const std::vector<WorklogReference>& references,
                                                                const QString& search)
{
    if (search.isEmpty())
        return references;
    std::vector<WorklogReference> shown;
    for (const WorklogReference& reference : references) {
        if (unicode::containsIgnoringCaseAndDiacritics(label(reference), search))
            shown.push_back(reference);
    }
    return shown;
}

bool StatisticsTagSetupView::hasRole(const WorklogReference& reference) const
{
    const StatisticsConfiguration& configuration = storeStatistics(m_store).statisticsConfiguration();
    const std::set<QString>& ids =
        m_role == StatisticsTagSetup::projects ? configuration.projectTagIDs : configuration.meetingTagIDs;
    return ids.count(reference.id()) > 0;
}

void StatisticsTagSetupView::showTags()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* previous = m_search;
    for (const WorklogReference& reference : shownTags(m_references, m_search->text())) {
        auto* row = new QCheckBox(buttonText(label(reference)));
        row->setObjectName(QStringLiteral("statisticsTagSetup-") + reference.id());
        row->setFont(systemFont(13));
        row->setChecked(hasRole(reference));
        connect(row, &QCheckBox::clicked, this, [this, reference](bool on) {
            if (m_role == StatisticsTagSetup::projects)
                storeReferences(m_store).setStatisticsRole(reference, on, std::nullopt);
            else
                storeReferences(m_store).setStatisticsRole(reference, std::nullopt, on);
            storeSaving(m_store).flushPersistence();
            // A change the store ignored shows the stored state again.
            followStore();
        });
        m_rows->addWidget(row);
        // Rows made again after a search still come right after the search in the tab order.
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
    m_rows->addStretch(1);
    if (m_manage)
        QWidget::setTabOrder(previous, m_manage);
}

void StatisticsTagSetupView::followStore()
{
    if (m_rows) {
        for (const WorklogReference& reference : m_references) {
            if (auto* row = findChild<QCheckBox*>(QStringLiteral("statisticsTagSetup-") + reference.id())) {
                const QSignalBlocker quiet(row);
                row->setChecked(hasRole(reference));
            }
        }
    }
    // The store's own words, as they stand.
    m_error->setText(storeBanners(m_store).persistenceErrorMessage().value_or(QString()));
    m_error->setVisible(storeBanners(m_store).persistenceErrorMessage().has_value());
}

void StatisticsTagSetupView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::paper.resolve(*this));
}

} // namespace kavel
