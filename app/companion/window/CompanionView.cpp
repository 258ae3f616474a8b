/*
 * Puts the companion window together from self-contained sections and keeps them in step with the
 * controller, the dictation, the store, the language and the look. Change signals lead to
 * scheduleRefresh, which gathers them into one later refresh; that sets the palette, syncs the
 * sections and puts the Tab chain in order again if one was rebuilt. The view also lends the
 * controller callbacks for focus, typing and note text, and the destructor takes them back.
 * Editors may be missing or replaced, so they are looked up at each use and checked for null.
 */
#include "companion/window/CompanionView.h"

#include "companion/controller/CompanionController.h"
#include "companion/controller/CompanionDictation.h"
#include "companion/window/CompanionActions.h"
#include "companion/window/CompanionAlerts.h"
#include "companion/window/CompanionAreaSwitch.h"
#include "companion/window/CompanionCalendarHint.h"
#include "companion/window/CompanionContext.h"
#include "companion/window/CompanionControls.h"
#include "companion/window/CompanionDaylight.h"
#include "companion/window/CompanionEditor.h"
#include "companion/window/CompanionHeader.h"
#include "companion/window/CompanionIntroduction.h"
#include "companion/window/CompanionMessages.h"
#include "companion/window/CompanionMiniBar.h"
#include "companion/window/CompanionPrompt.h"
#include "companion/window/CompanionReturnBar.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStoreObserver.h"
#include "ui/appearance/AppearanceLook.h"
#include "ui/controls/Divider.h"
#include "ui/palette/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kavel {

namespace {

using Property = CompanionController::Property;

// The store's parts that the window shows: the day's entries and open time, the working hours
// behind the daylight figures, the references offered and the saving error.
bool shownByWindow(WorklogStoreProperty property)
{
    using P = WorklogStoreProperty;
    // Properties not listed here cause no refresh. A section that starts to show another part of
    // the store needs its property added, or it stays out of date until something else triggers a
    // refresh.
    switch (property) {
    case P::days:
    case P::coreStartMinute:
    case P::coreEndMinute:
    case P::workingWeekdays:
    case P::workSchedules:
    case P::dayWorkOverrides:
    case P::calendarSuppressions:
    case P::referenceStyles:
    case P::statisticsConfiguration:
    case P::companionJournal:
    case P::calendar:
    case P::persistenceErrorMessage:
    case P::liveCalendarDates:
        return true;
    default:
        return false;
    }
}

} // namespace

CompanionView::CompanionView(CompanionController& controller, Services services, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_services(std::move(services))
{
    // Paints the window colour that refresh puts into the palette.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new CompanionHeader(controller, m_services.openSettings, this);
    m_mini = new CompanionMiniBar(controller, this);
    // Takes the place of the scroll area in compact mode: the expanding policy uses up the free
    // height, so the visible parts are not stretched.
    m_compactSpace = new QWidget(this);
    m_compactSpace->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_returnBar = new CompanionReturnBar(controller, this);
    m_areas = new CompanionAreaSwitch(controller, this);
    m_prompt = new CompanionPrompt(controller, m_services.reduceMotion, this);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("companionColumn"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click on a label or a microphone button leaves the focus in the field: a dictation into
    // it would end the moment the column took it.
    m_scroll->setFocusPolicy(Qt::TabFocus);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 0, 16, 14);
    column->setSpacing(14);
    m_introduction = new CompanionIntroduction(controller, content);
    m_editor = new CompanionEditor(controller, m_services.alerts, m_services.openSettings, content);
    m_context = new CompanionContext(controller, content);
    m_messages = new CompanionMessages(controller, content);
    for (QWidget* part : std::initializer_list<QWidget*>{m_introduction, m_editor, m_context, m_messages})
        column->addWidget(part);
    column->addStretch(1);
    // The content is created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(content);

    m_divider = new Divider(this);
    m_actions = new CompanionActions(controller, this);
    m_daylight = new CompanionDaylight(controller, m_services.openMain, this);
    for (QWidget* part : std::initializer_list<QWidget*>{m_header, m_mini, m_compactSpace, m_returnBar, m_areas, m_prompt})
        layout->addWidget(part);
    layout->addWidget(m_scroll, 1);
    for (QWidget* part : std::initializer_list<QWidget*>{m_divider, m_actions, m_daylight})
        layout->addWidget(part);

    connect(&controller, &CompanionController::changed, this, [this](Property property) {
        if (property == Property::focusTarget) {
            // Scrolled to once the column shows the area the target lies in.
            const std::optional<QString>& target = m_controller.focusTarget();
            // A target counts only when it differs from the last one. Title followed by title
            // scrolls once, while title, none, title scrolls twice, because the empty target in
            // between resets what is remembered.
            if (target && target != m_scrolledTo)
                m_scrollTarget = target;
            m_scrolledTo = target;
        }
        scheduleRefresh();
    });
    // Ignoring a hint is reported by the hint itself, so it is connected separately from the
    // controller's changes.
    connect(&m_editor->hint(), &CompanionCalendarHint::ignored, this, &CompanionView::scheduleRefresh);
    connect(&m_context->hint(), &CompanionCalendarHint::ignored, this, &CompanionView::scheduleRefresh);
    if (CompanionDictation* dictation = controller.dictation())
        connect(dictation, &CompanionDictation::changed, this, &CompanionView::scheduleRefresh);
    connect(&AppLocalization::shared(), &AppLocalization::languageChanged, this, &CompanionView::scheduleRefresh);
    observeStore(controller.store(), this, [this](WorklogStoreProperty property) {
        if (shownByWindow(property))
            scheduleRefresh();
    });

    auto* alerts = m_services.alerts;
    // Without an alerts object the answer is no, so nothing counts as confirmed without a
    // question.
    controller.confirmDiscard = [this, alerts] { return alerts && alerts->confirmDiscard(window()); };
    controller.isTypingInWindow = [this] {
        for (ReferenceTextView* editor : {m_editor->title(), m_editor->references(), m_editor->note()}) {
            if (editor && editor->hasFocus())
                return true;
        }
        return false;
    };
    controller.focusEditor = [this](const QString& identifier) {
        // The refresh cannot wait for the timer: the state that brings the editor into being may
        // have changed just before this call, and the editor has to exist to take the focus.
        refresh();
        ReferenceTextView* editor = identifier == CompanionController::noteEditor    ? m_editor->note()
                                    : identifier == CompanionController::titleEditor ? m_editor->title()
                                                                                     : nullptr;
        // The result tells the controller whether the focus was really set. An identifier other
        // than note or title gives false, as does an editor that is not built.
        if (!editor)
            return false;
        editor->setFocus(Qt::OtherFocusReason);
        editor->moveCursor(QTextCursor::End);
        return true;
    };
    controller.notesText = [this] { return m_editor->note() ? m_editor->note()->encoded() : QString(); };
    controller.insertIntoNotes = [this](const QString& text) {
        if (ReferenceTextView* note = m_editor->note()) {
            // Text goes to the end of the note, wherever the user's cursor was. Without a note
            // editor, it is not inserted.
            note->moveCursor(QTextCursor::End);
            note->insertPlainText(text);
        }
    };
    // Runs directly, so the sections are built by the time the constructor returns.
    refresh();
}

CompanionView::~CompanionView()
{
    // The callbacks capture this view, and the controller outlives it, so a later call would reach
    // a destroyed object if they stayed set.
    m_controller.confirmDiscard = nullptr;
    m_controller.isTypingInWindow = nullptr;
    m_controller.focusEditor = nullptr;
    m_controller.notesText = nullptr;
    m_controller.insertIntoNotes = nullptr;
}

void CompanionView::scheduleRefresh()
{
    // Five changes signalled in a row lead to one refresh: the first starts the timer and the
    // other four return here.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh, such as the one in focusEditor, clears the flag, so a timer that is
        // still waiting then has nothing left to do.
        if (m_refreshPending)
            refresh();
    });
}

namespace {

// The widgets that take the focus by Tab, in the order their layouts show them.
void collectFocus(const QLayout& layout, const std::vector<QWidget*>& skipped, std::vector<QWidget*>& chain)
{
    // Walks the layout tree depth first, so a container that takes the focus comes before the
    // widgets inside it. Spacers have neither a layout nor a widget and are passed over.
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (const QLayout* inner = item->layout()) {
            collectFocus(*inner, skipped, chain);
            continue;
        }
        QWidget* widget = item->widget();
        // A skipped widget is left out together with everything inside it.
        if (!widget || std::find(skipped.begin(), skipped.end(), widget) != skipped.end())
            continue;
        if (widget->focusPolicy() & Qt::TabFocus)
            chain.push_back(widget);
        // The content of a scroll area does not lie in the area's own layout and has to be reached
        // through its widget.
        if (const auto* scroll = qobject_cast<QScrollArea*>(widget)) {
            if (scroll->widget() && scroll->widget()->layout())
                collectFocus(*scroll->widget()->layout(), skipped, chain);
        } else if (widget->layout()) {
            collectFocus(*widget->layout(), skipped, chain);
        }
    }
}

} // namespace

void CompanionView::orderFocus()
{
    // The editors come first, in the order title, references, note, ahead of everything the
    // layouts would put before them. Editors that are not built are left out.
    std::vector<QWidget*> chain;
    for (QWidget* editor : std::initializer_list<QWidget*>{m_editor->title(), m_editor->references(), m_editor->note()}) {
        if (editor)
            chain.push_back(editor);
    }
    // A copy is needed because collectFocus appends to the chain while it searches the skipped
    // list; it keeps the editors from being added twice.
    const std::vector<QWidget*> editors = chain;
    collectFocus(*layout(), editors, chain);
    // Links neighbours: title, note and a button give the pairs title to note and note to button.
    // With fewer than two widgets the loop does not run.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void CompanionView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Setting the palette in refresh can itself lead here, so the work is scheduled and not run
    // inside the refresh in progress.
    if (event->type() == QEvent::PaletteChange)
        scheduleRefresh();
}

void CompanionView::refresh()
{
    // Cleared first, so a change signalled during this refresh can schedule another one and is not
    // lost.
    m_refreshPending = false;
    // The look is the one around the view: its own palette still holds the panel colours of the
    // look it was last built in, and would keep it there when the application's look changes.
    const AppearanceLook look = parentWidget() ? lookOf(*parentWidget()) : lookOf(QApplication::palette(this));
    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::panel.resolve(look));
    p.setColor(QPalette::WindowText, Palette::ink.resolve(look));
    // This comes before the syncs, since each section reads the look from its own widget to decide
    // whether to build again.
    setPalette(p);

    const bool compact = m_controller.compact();
    bool built = false;
    for (CompanionSection* part : std::initializer_list<CompanionSection*>{m_header, m_mini, m_returnBar, m_areas, m_prompt,
                                                                          m_introduction})
        built = part->sync() || built;
    built = m_editor->sync() || built;
    built = m_context->sync() || built;
    for (CompanionSection* part : std::initializer_list<CompanionSection*>{m_messages, m_actions, m_daylight})
        built = part->sync() || built;
    m_compactSpace->setVisible(compact);
    CompanionControls::setShown(*m_scroll, !compact);
    m_divider->setVisible(!compact);
    // Only a build creates new widgets, so otherwise the Tab chain still holds.
    if (built)
        orderFocus();

    // In compact mode the column is hidden; the target is kept and served by the first refresh
    // after leaving it.
    if (m_scrollTarget && !compact) {
        // After the column has its new geometry.
        QTimer::singleShot(0, this, [this] {
            // Several refreshes may queue this before the first one runs. The exchange hands the
            // target to one of them, and the others find none and do nothing.
            const std::optional<QString> target = std::exchange(m_scrollTarget, std::nullopt);
            QWidget* anchor = target == CompanionController::noteAnchor ? m_editor->note() : m_editor->title();
            // The vertical margin brings the editor to about the middle: a viewport of 600 and an
            // editor of 100 leave 250 above and below. An editor taller than the viewport would
            // give a negative margin, which becomes 0.
            if (target && anchor && anchor->isVisibleTo(m_scroll))
                m_scroll->ensureWidgetVisible(anchor, 0, std::max(0, (m_scroll->viewport()->height() - anchor->height()) / 2));
        });
    }
}

} // namespace kavel
