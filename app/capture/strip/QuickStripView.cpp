#include "capture/strip/QuickStripView.h"

#include "capture/common/CapturePopover.h"
#include "capture/strip/MenuArrowButton.h"
#include "capture/strip/QuickDurationButton.h"
#include "capture/strip/QuickTemplateEditor.h"
#include "capture/strip/TemplateChip.h"
#include "capture/strip/TemplateForm.h"
#include "domain/references/ReferenceCodec.h"
#include "domain/timeline/TimelineLogic.h"
#include "foundation/core/UuidText.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/FollowLanguage.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreCreation.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreLogQueries.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreTemplates.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/RetiredWidget.h"
#include "ui/controls/ButtonText.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace kavel {

namespace {

// The chip scroller starts its view at a chip and ends it at the last chip it shows whole: a
// chip past either edge is scrolled to (Tab, a new template), never shown cut in
// the middle of its title.
class ChipScroller final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // `onward` is whether the view has just moved towards the end: the view then starts at the
    // next chip, so that what was asked for comes in; otherwise at the chip it starts in.
    void fitToWholeChips(bool onward = false)
    {
        if (m_fitting || !widget())
            return;
        m_fitting = true;
        std::vector<QRect> places;
        for (QWidget* chip : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (chip->isVisibleTo(widget()))
                places.push_back(chip->geometry());
        }
        std::sort(places.begin(), places.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        const int room = contentsRect().width();
        const int value = horizontalScrollBar()->value();
        int start = 0;
        for (const QRect& place : places) {
            if (place.x() <= value)
                start = place.x();
            else if (onward && start < value) {
                start = place.x();
                break;
            }
        }
        int end = start;
        bool cut = false;
        for (const QRect& place : places) {
            if (place.x() < start)
                continue;
            if (place.right() + 1 - start <= room)
                end = std::max(end, place.right() + 1);
            else if (place.x() - start < room)
                cut = true;
        }
        // The view ends at the last whole chip: where one is cut there, and where the view starts
        // at a chip closer to the end than the full room allows. With one chip wider than the
        // whole view there is nothing whole to end at.
        const bool shortened = end > start && (cut || (start > 0 && start + room > widget()->width()));
        setViewportMargins(0, 0, shortened ? room - (end - start) : 0, 0);
        horizontalScrollBar()->setValue(start);
        m_fitting = false;
    }

protected:
    // The scroll area brings the focused button into view; its whole chip comes in with it.
    bool focusNextPrevChild(bool next) override
    {
        if (!QScrollArea::focusNextPrevChild(next))
            return false;
        QWidget* chip = QApplication::focusWidget();
        if (!chip || !widget() || !widget()->isAncestorOf(chip))
            return true;
        while (chip->parentWidget() != widget())
            chip = chip->parentWidget();
        ensureWidgetVisible(chip, 0, 0);
        return true;
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        fitToWholeChips();
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QScrollArea::scrollContentsBy(dx, dy);
        // The content moves left as the view goes on towards the end.
        fitToWholeChips(dx < 0);
    }

private:
    bool m_fitting = false;
};

QFrame* verticalSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(18);
    return line;
}

} // namespace

QuickStripView::QuickStripView(WorklogStore& store, Date now, QWidget* parent)
    : QWidget(parent), m_store(store), m_now(now)
{
    setObjectName(QStringLiteral("quickStrip"));
    setFixedHeight(32);
    auto* row = new QHBoxLayout(this);
    // Room on the right, so that the last duration's outline does not meet the column beside.
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(8);

    m_scroller = new ChipScroller(this);
    m_scroller->setObjectName(QStringLiteral("quickTemplateScroller"));
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(false);
    m_scroller->setMinimumWidth(100);
    m_scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scroller->setFixedHeight(32);
    m_chipsBox = new QWidget;
    m_chipsRow = new QHBoxLayout(m_chipsBox);
    m_chipsRow->setContentsMargins(0, 1, 0, 1);
    m_chipsRow->setSpacing(6);
    m_chipsRow->setSizeConstraint(QLayout::SetFixedSize);
    m_scroller->setWidget(m_chipsBox);
    row->addWidget(m_scroller, 1);

    m_addButton = new KavelButton(QString(), false, this);
    m_addButton->setObjectName(QStringLiteral("quickTemplateAdd"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { storeSheets(m_store).setTemplateFormOpen(true); });
    row->addWidget(m_addButton);

    m_recentSeparator = verticalSeparator(this);
    row->addWidget(m_recentSeparator);
    m_recentButton = new MenuArrowButton(this);
    m_recentButton->setObjectName(QStringLiteral("recentActivitiesMenu"));
    m_recentMenu = new QMenu(m_recentButton);
    m_recentButton->setMenu(m_recentMenu);
    row->addWidget(m_recentButton);

    row->addWidget(verticalSeparator(this));
    auto* durations = new QWidget(this);
    auto* durationRow = new QHBoxLayout(durations);
    durationRow->setContentsMargins(0, 0, 0, 0);
    durationRow->setSpacing(4);
    for (const std::int64_t minutes : quickDurations) {
        const QString count = QString::number(minutes);
        auto* button = new QuickDurationButton(count + u'm', durations);
        button->setObjectName(QStringLiteral("quickDuration") + count);
        connect(button, &QAbstractButton::clicked, this, [this, minutes] {
            storeCreation(m_store).createQuickDuration(minutes, storeCreation(m_store).defaultRequestedStart(m_now),
                                                       storeCreation(m_store).visibleRange(m_now));
        });
        durationRow->addWidget(button);
        m_durationButtons.push_back(button);
    }
    row->addWidget(durations);

    observeStore(m_store, this, [this](WorklogStoreProperty p) {
        using P = WorklogStoreProperty;
        switch (p) {
        case P::quickTemplates:
            rebuildChips();
            break;
        case P::busy:
        case P::dataOperationActive:
            refreshEnablement();
            break;
        case P::templateFormOpen:
            refreshEnablement();
            syncTemplateForm();
            break;
        case P::days:
        case P::calendar:
        case P::selectedDate:
            rebuildRecent();
            break;
        default:
            break;
        }
    });

    followLanguage(this, [this, durations] {
        m_addButton->setText(QStringLiteral("+ ") + l10n(u"Vorlage"));
        m_addButton->setToolTip(l10n(u"Eigenen Schnellbaustein anlegen"));
        m_addButton->setAccessibleName(l10n(u"Neue Vorlage"));
        m_recentButton->setText(l10n(u"Zuletzt verwendet"));
        m_recentButton->setToolTip(l10n(u"Letzte T\u00e4tigkeit mit Notiz und Dauer erneut verwenden"));
        m_recentButton->setAccessibleName(m_recentButton->text());
        m_recentButton->updateGeometry();
        durations->setAccessibleName(l10n(u"Schnelldauer w\u00e4hlen"));
        for (std::size_t i = 0; i < m_durationButtons.size(); ++i) {
            const QString count = QString::number(quickDurations[i]);
            m_durationButtons[i]->setToolTip(l10n(u"%@ Minuten einf\u00fcgen", {count}));
            m_durationButtons[i]->setAccessibleName(l10n(u"Neue T\u00e4tigkeit mit %@ Minuten anlegen", {count}));
        }
    });
    // The chips and the recent list render their texts as they are built.
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, [this] {
        rebuildChips();
        rebuildRecent();
    });

    for (const QuickTemplate& t : storeTemplates(m_store).quickTemplates())
        m_templateIDs.push_back(t.id);
    rebuildChips();
    rebuildRecent();
    refreshEnablement();
    syncTemplateForm();
}

QuickStripView::~QuickStripView()
{
    // The popovers are windows of their own; they go with the strip without reporting back.
    for (CapturePopover* popover : {m_formPopover.data(), m_editorPopover.data()}) {
        if (popover) {
            popover->onHidden = nullptr;
            delete popover;
        }
    }
}

void QuickStripView::setNow(Date now)
{
    m_now = now;
    rebuildRecent();
}

std::vector<TemplateChip*> QuickStripView::chips() const
{
    std::vector<TemplateChip*> result;
    for (int i = 0; i < m_chipsRow->count(); ++i) {
        if (auto* chip = qobject_cast<TemplateChip*>(m_chipsRow->itemAt(i)->widget()))
            result.push_back(chip);
    }
    return result;
}

TemplateForm* QuickStripView::newTemplateForm() const
{
    return m_formPopover && m_formPopover->isVisible() ? m_form.data() : nullptr;
}

QuickTemplateEditor* QuickStripView::templateEditor() const
{
    return m_editorPopover && m_editorPopover->isVisible() ? m_editor.data() : nullptr;
}

void QuickStripView::rebuildChips()
{
    // The chip whose own remove icon or menu led here goes once that event is over.
    for (TemplateChip* chip : chips()) {
        m_chipsRow->removeWidget(chip);
        retire(chip);
    }
    for (const QuickTemplate& t : storeTemplates(m_store).quickTemplates()) {
        auto* chip = new TemplateChip(t, m_chipsBox);
        chip->onUse = [this, t] {
            storeCreation(m_store).createFromTemplate(t, storeCreation(m_store).defaultRequestedStart(m_now),
                                                      storeCreation(m_store).visibleRange(m_now), false, false);
        };
        chip->onEdit = [this, t] { setEditingTemplate(t); };
        chip->onRemove = [this, id = t.id] { storeTemplates(m_store).removeTemplate(id); };
        m_chipsRow->addWidget(chip);
        chip->show();
    }
    m_chipsRow->activate();
    m_chipsBox->resize(m_chipsBox->sizeHint());
    static_cast<ChipScroller*>(m_scroller)->fitToWholeChips();

    std::vector<QUuid> ids;
    for (const QuickTemplate& t : storeTemplates(m_store).quickTemplates())
        ids.push_back(t.id);
    // A template just appended comes into view at the trailing edge; other changes do not scroll.
    const bool appended = !ids.empty() && std::find(m_templateIDs.begin(), m_templateIDs.end(), ids.back()) ==
                                              m_templateIDs.end();
    m_templateIDs = std::move(ids);
    if (appended) {
        // Brought in whole: the view first ends where nothing is cut, then goes to its end.
        // (A scroll fits the view again on its own.)
        m_scroller->ensureWidgetVisible(chips().back(), 0, 0);
        m_scroller->ensureWidgetVisible(chips().back(), 0, 0);
    }
}

void QuickStripView::rebuildRecent()
{
    m_recent = storeLogQueries(m_store).recentActivities(m_now, recentLimit);
    m_recentMenu->clear();
    QAction* intro = m_recentMenu->addAction(l10n(u"Titel, Notiz und Dauer als neuen Entwurf verwenden."));
    intro->setEnabled(false);
    for (const RecentActivity& activity : m_recent) {
        QAction* item = m_recentMenu->addAction(buttonText(ReferenceCodec::plainText(activity.title) + QStringLiteral(" \u00b7 ") +
                                                           TimelineLogic::durationLabel(activity.duration)));
        item->setObjectName(QStringLiteral("reuseActivity-") + uuidText(activity.id));
        connect(item, &QAction::triggered, this,
                [this, activity] { storeCreation(m_store).createFromRecentActivity(activity, m_now); });
    }
    m_recentSeparator->setVisible(!m_recent.empty());
    m_recentButton->setVisible(!m_recent.empty());
}

void QuickStripView::refreshEnablement()
{
    const bool busy = storeActivity(m_store).busy();
    m_addButton->setEnabled(!busy || storeSheets(m_store).templateFormOpen());
    m_recentButton->setEnabled(!busy && !storeDataOperations(m_store).dataOperationActive());
    for (QAbstractButton* button : m_durationButtons)
        button->setEnabled(!busy);
}

void QuickStripView::syncTemplateForm()
{
    const bool open = storeSheets(m_store).templateFormOpen();
    if (open && !newTemplateForm()) {
        if (!m_formPopover) {
            m_form = new TemplateForm(l10n(u"Neue Vorlage"),
                                      {QString(), QStringLiteral("quickTemplateTitle"),
                                       QStringLiteral("quickTemplateDuration"), QString(),
                                       QStringLiteral("quickTemplateSave")});
            m_form->onEdited = [this] {
                m_newTitle = m_form->title();
                m_newDuration = m_form->duration();
            };
            m_form->onCancel = [this] { storeSheets(m_store).setTemplateFormOpen(false); };
            m_form->onSave = [this] { saveNewTemplate(); };
            m_formPopover = new CapturePopover(m_form, this);
            m_formPopover->setObjectName(QStringLiteral("quickTemplatePopover"));
            // A click elsewhere closes the popover, and with it the form.
            m_formPopover->onHidden = [this] { storeSheets(m_store).setTemplateFormOpen(false); };
        }
        m_form->setTitle(m_newTitle);
        m_form->setDuration(m_newDuration);
        m_formPopover->showBelow(*m_addButton);
        m_form->focusTitle();
    } else if (!open && newTemplateForm()) {
        m_formPopover->hide();
    }
}

void QuickStripView::saveNewTemplate()
{
    const QString title = m_form->title();
    const std::int64_t duration = m_form->duration();
    m_newTitle.clear();
    m_newDuration = 15;
    storeTemplates(m_store).addTemplate(title, duration);
}

void QuickStripView::setEditingTemplate(const std::optional<QuickTemplate>& quickTemplate)
{
    m_editingTemplate = quickTemplate;
    if (m_editorPopover) {
        m_editorPopover->onHidden = nullptr;
        m_editorPopover->hide();
        m_editorPopover->deleteLater();
        m_editorPopover.clear();
    }
    if (!quickTemplate)
        return;
    // Each opening starts from the template as stored.
    m_editor = new QuickTemplateEditor(m_store, *quickTemplate, [this] { setEditingTemplate(std::nullopt); });
    m_editorPopover = new CapturePopover(m_editor, this);
    m_editorPopover->setObjectName(QStringLiteral("quickTemplateEditorPopover"));
    // A click outside hides the popover; the editor closes once that click is over, unless
    // another editor has opened meanwhile.
    m_editorPopover->onHidden = [this, popover = QPointer<CapturePopover>(m_editorPopover)] {
        QMetaObject::invokeMethod(
            this,
            [this, popover] {
                if (popover && popover == m_editorPopover)
                    setEditingTemplate(std::nullopt);
            },
            Qt::QueuedConnection);
    };
    m_editorPopover->showBelow(*this);
    m_editor->form()->focusTitle();
}

} // namespace kavel
