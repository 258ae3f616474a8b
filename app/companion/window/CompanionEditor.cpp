/*
 * Lays out the column in which the selected session is edited and keeps it in step with the
 * controller. The constructor creates the rows once, in column order; the three text editors
 * follow in ensureEditors() and are replaced when the session or the language changes. Their
 * bindings read the controller's session and write back through update(), so the texts are not
 * stored here a second time. sync() drives it all: editors first, then, if the session is to be
 * seen, the parts, the duration and the footer's sections.
 */
#include "companion/window/CompanionEditor.h"

#include "companion/controller/CompanionController.h"
#include "companion/controller/CompanionDictation.h"
#include "companion/model/CompanionLogic.h"
#include "companion/window/CompanionCalendarHint.h"
#include "companion/window/CompanionControls.h"
#include "companion/window/CompanionPanelLogic.h"
#include "companion/window/CompanionPart.h"
#include "companion/window/CompanionReview.h"
#include "companion/window/CompanionSpeechStatus.h"
#include "foundation/l10n/AppLocalization.h"
#include "reference-editor/ReferenceTextView.h"
#include "reference-editor/StoreReferenceSource.h"
#include "ui/controls/ButtonText.h"
#include "ui/controls/SymbolImage.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace kavel {

using namespace CompanionControls;

namespace {

QString phaseLabel(CompanionPhase phase)
{
    switch (phase) {
    case CompanionPhase::ready:
        return l10n(u"Bereit");
    case CompanionPhase::running:
        return l10n(u"Zeit läuft");
    case CompanionPhase::paused:
        return l10n(u"Pausiert");
    case CompanionPhase::review:
        return l10n(u"Zu prüfen");
    }
    // Reached only by a value outside the enumerators. Leaving out a default label lets the
    // compiler warn when a phase is added without a text.
    return {};
}

// False as well when the controller has no dictation at all, so callers need no null check of
// their own.
bool recording(const CompanionController& controller)
{
    const CompanionDictation* dictation = controller.dictation();
    return dictation && dictation->phase() == CompanionDictation::Phase::recording;
}

// Installs the row on `content` itself, so it can be called once per content widget.
QHBoxLayout* line(QWidget& content)
{
    auto* layout = new QHBoxLayout(&content);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

CompanionEditor::CompanionEditor(CompanionController& controller, CompanionAlerts* alerts, std::function<void()> openSettings,
                                 QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // As far apart as every row of the column.
    column->setSpacing(14);
    // Each call appends to the end of the column, so this order is the order on screen.
    buildPhaseRow(*column);
    buildDuration(*column);
    buildRecoveryNotice(*column);
    buildTitleAndReferences(*column);
    buildProjectMenu(*column);
    buildNotes(*column);
    buildSessionFooter(*column, alerts, std::move(openSettings));
    hide();
}

// Entering the part in m_parts is what makes sync() reach it. A part that is merely added to the
// column would never be filled by sync().
CompanionPart* CompanionEditor::addPart(QVBoxLayout& column, std::function<QString()> inputs,
                                        std::function<bool(QWidget&)> build)
{
    auto* p = new CompanionPart(std::move(inputs), std::move(build), this);
    m_parts.push_back(p);
    column.addWidget(p);
    return p;
}

// The phase, and the sessions waiting to be checked.
void CompanionEditor::buildPhaseRow(QVBoxLayout& column)
{
    addPart(column,
        [this] {
            // The session is fetched anew in both closures. They run long after the constructor,
            // when a different session or none may be selected.
            const CompanionSession* session = m_controller.session();
            if (!session)
                return QString();
            QStringList parts{QString::number(int(session->phase)), flag(m_controller.navigationLocked())};
            // Each waiting session adds a line with its id and title, so the text changes with the
            // number on the button as well as with the menu's entries.
            for (const CompanionSession& waiting : m_controller.pending())
                parts << waiting.id.toString() + waiting.displayTitle();
            return parts.join(u'\n');
        },
        [this](QWidget& content) {
            const CompanionSession* session = m_controller.session();
            if (!session)
                return false;
            QHBoxLayout* status = line(content);
            status->addWidget(label(phaseLabel(session->phase), caption(), &content, Palette::muted));
            status->addStretch(1);
            const std::vector<CompanionSession> pending = m_controller.pending();
            if (!pending.empty()) {
                auto* reviews = new QToolButton(&content);
                reviews->setObjectName(QStringLiteral("companionReviews"));
                reviews->setText(l10n(u"Entwürfe") + QStringLiteral(" (%1)").arg(pending.size()));
                reviews->setPopupMode(QToolButton::InstantPopup);
                auto* menu = new QMenu(reviews);
                for (const CompanionSession& waiting : pending) {
                    // `pending` is a local copy that ends with this function, so the menu action
                    // keeps the id and lets the controller look the session up.
                    const QUuid id = waiting.id;
                    connect(menu->addAction(buttonText(waiting.displayTitle())), &QAction::triggered, this,
                            [this, id] { m_controller.select(id); });
                }
                reviews->setMenu(menu);
                reviews->setEnabled(!m_controller.navigationLocked());
                status->addWidget(reviews);
            }
            return true;
        });
}

// The running time in large figures.
void CompanionEditor::buildDuration(QVBoxLayout& column)
{
    // Not a CompanionPart: the label is made once and sync() sets its text, so the running time
    // causes no rebuilding.
    m_duration = new QLabel(this);
    m_duration->setObjectName(QStringLiteral("companionDuration"));
    QFont big = sized(30);
    big.setStyleHint(QFont::Monospace);
    m_duration->setFont(big);
    column.addWidget(m_duration);
}

// The notice that a recovered session wants its last saved span checked.
void CompanionEditor::buildRecoveryNotice(QVBoxLayout& column)
{
    addPart(column,
        [this] {
            const CompanionSession* session = m_controller.session();
            // Only whether the notice is there can change, not its wording, so a yes or no is
            // enough.
            return flag(session && session->recoveryRequired);
        },
        [this](QWidget& content) {
            const CompanionSession* session = m_controller.session();
            if (!session || !session->recoveryRequired)
                return false;
            QLabel* notice = label(l10n(u"Wiederhergestellt: Prüfe den letzten gesicherten Zeitraum. Die Zeit danach wurde "
                                        u"nicht ergänzt."),
                                   caption(), &content, Palette::noteHint);
            notice->setObjectName(QStringLiteral("companionRecovered"));
            line(content)->addWidget(notice);
            return true;
        });
}

// The title's editor under its caption, and the references' editor under theirs.
void CompanionEditor::buildTitleAndReferences(QVBoxLayout& column)
{
    // labelRow() adds its row to the column by itself, so it has to be called before the slot that
    // belongs under it is added.
    labelRow(false);
    column.addWidget(m_slots[0] = slot());
    // The caption depends on nothing in the controller, hence the constant text.
    addPart(column, [] { return QString(); },
            [](QWidget& content) {
                line(content)->addWidget(label(l10n(u"Projekt, #Tags und @Personen"), caption(), &content, Palette::muted));
                return true;
            });
    column.addWidget(m_slots[1] = slot());
}

// The projects the statistics settings mark, to append to the references.
void CompanionEditor::buildProjectMenu(QVBoxLayout& column)
{
    addPart(column,
        [this] {
            // The menu shows the names of the marked projects and the button follows the lock;
            // these are all the values build() reads from outside.
            QStringList parts{flag(m_controller.navigationLocked())};
            for (const WorklogReference& project : CompanionPanelLogic::markedProjects(m_controller.store()))
                parts << project.name;
            return parts.join(u'\n');
        },
        [this](QWidget& content) {
            auto* projects = new QToolButton(&content);
            projects->setObjectName(QStringLiteral("companionProjects"));
            projects->setText(l10n(u"Projekt auswählen"));
            projects->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(projects);
            for (const WorklogReference& project : CompanionPanelLogic::markedProjects(m_controller.store())) {
                const QString name = project.name;
                // The project is appended to the references as they are at the click, not as they
                // were when the menu was built, so what has been typed in between is kept.
                connect(menu->addAction(buttonText(QStringLiteral("#") + name)), &QAction::triggered, this, [this, name] {
                    m_controller.update(
                        [name](CompanionSession& s) { s.references = CompanionPanelLogic::appendingProject(s.references, name); },
                        std::nullopt, false);
                });
            }
            projects->setMenu(menu);
            projects->setEnabled(!m_controller.navigationLocked());
            line(content)->addWidget(projects, 0, Qt::AlignLeft);
            return true;
        });
}

// The work points' editor under its caption.
void CompanionEditor::buildNotes(QVBoxLayout& column)
{
    labelRow(true);
    // Slot 2 belongs to the notes, 0 to the title and 1 to the references. ensureEditors() relies
    // on these numbers when it places the editors.
    column.addWidget(m_slots[2] = slot());
    // The work points sit inset on a field of their own, like a sheet of notes.
    m_slots[2]->setObjectName(CompanionController::noteAnchor);
    m_slots[2]->layout()->setContentsMargins(10, 10, 10, 10);
}

// The speech status, the review of a stopped session and the calendar hint.
void CompanionEditor::buildSessionFooter(QVBoxLayout& column, CompanionAlerts* alerts, std::function<void()> openSettings)
{
    m_speech = new CompanionSpeechStatus(m_controller, std::move(openSettings), this);
    column.addWidget(m_speech);
    m_review = new CompanionReview(m_controller, alerts, this);
    column.addWidget(m_review);
    // Wanted under "Jetzt" only, while the hint in CompanionContext covers "Danach", so the same
    // meeting is not offered twice.
    m_hint = new CompanionCalendarHint(m_controller, [this] { return m_controller.area() == 1; }, this);
    column.addWidget(m_hint);
}

// Makes the caption with its microphone button, for the notes if `note` is true, otherwise for the
// title. The flag also tells the controller which field to dictate into.
CompanionPart* CompanionEditor::labelRow(bool note)
{
    auto* part = new CompanionPart(
        [this] { return flag(recording(m_controller)); },
        [this, note](QWidget& content) {
            QHBoxLayout* row = line(content);
            row->addWidget(label(note ? l10n(u"Arbeitspunkte") : l10n(u"Tätigkeit"), caption(), &content));
            row->addStretch(1);
            // The state is that of the one dictation, not of a field: while it records, the rows
            // of both the title and the notes offer to end it.
            const bool recordingNow = recording(m_controller);
            auto* microphone = textButton(recordingNow ? l10n(u"Diktat beenden") : l10n(u"Diktieren"), &content,
                                          note ? QStringLiteral("companionDictateNote") : QStringLiteral("companionDictateTitle"));
            // The field being dictated into keeps the focus: a dictation ends when its field loses it.
            microphone->setFocusPolicy(Qt::NoFocus);
            microphone->setIcon(QIcon(SymbolImage::pixmap(recordingNow ? u"stop.circle.fill" : u"mic", QSize(12, 12),
                                                          Palette::kavelDeep.resolve(*this), devicePixelRatioF())));
            QPalette colours = microphone->palette();
            colours.setColor(QPalette::ButtonText, Palette::kavelDeep.resolve(*this));
            microphone->setPalette(colours);
            connect(microphone, &QPushButton::clicked, this, [this, note] { m_controller.dictate(note); });
            row->addWidget(microphone);
            return true;
        },
        this);
    // Done by hand here because the part does not come from addPart(); without it sync() would
    // pass the row by.
    m_parts.push_back(part);
    // The widget's own layout is the column the constructor set up, so this works only after that
    // column exists.
    static_cast<QVBoxLayout*>(layout())->addWidget(part);
    return part;
}

// A place for an editor that does not exist yet. The slot stays in the column while the editors
// inside it come and go, so their position needs no working out later.
QWidget* CompanionEditor::slot()
{
    auto* place = new QWidget(this);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    return place;
}

// Replaces the three editors if they no longer fit the session or the language, and tells whether
// it did. Without a session the old ones are removed and none are made.
bool CompanionEditor::ensureEditors()
{
    const CompanionSession* session = m_controller.session();
    const std::optional<QUuid> id = session ? std::optional(session->id) : std::nullopt;
    const AppLanguage language = AppLocalization::shared().language();
    // Nothing to do if session and language are the same and the title editor still exists, or if
    // there is no session and was none before. The language counts because the placeholders are
    // translated when the editors are made.
    if (id == m_editorSession && language == m_editorLanguage && (m_title || !id))
        return false;
    for (ReferenceTextView* editor : {m_title.data(), m_references.data(), m_note.data()}) {
        if (editor) {
            ReferenceEditor::dismantleView(*editor);
            // The parent is the slot the editor was made in, so this takes it out of that slot's
            // layout and leaves the slot itself in the column.
            editor->parentWidget()->layout()->removeWidget(editor);
            setShown(*editor, false);
            // Deletion waits for the event loop, so if the change was set off from within an
            // editor, its code can still run to the end.
            editor->deleteLater();
        }
    }
    // Noted before the return below, so that the next sync without a session finds nothing left to
    // do.
    m_editorSession = id;
    m_editorLanguage = language;
    if (!id)
        return true;
    WorklogStore& store = m_controller.store();
    // Ties an editor to one text field of the session through a member pointer. Both directions
    // ask the controller at the time of the call: reading without a session gives an empty text,
    // and writing reports the typing first and then changes the field.
    auto binding = [this](QString CompanionSession::*field, bool note) {
        return ReferenceEditor::TextBinding{
            [this, field] {
                const CompanionSession* s = m_controller.session();
                return s ? s->*field : QString();
            },
            [this, field, note](const QString& text) {
                m_controller.typed(note);
                m_controller.update([field, text](CompanionSession& s) { s.*field = text; }, std::nullopt, false);
            }};
    };
    // The settings the three editors share are made here; the calls below supply just the field,
    // the texts, the size and whether there is a single line.
    auto editor = [&](QString CompanionSession::*field, bool note, const QString& placeholder, double size,
                      bool singleLine, const QString& identifier) {
        ReferenceEditor e;
        e.text = binding(field, note);
        e.source = storeReferenceSource(store);
        e.placeholder = placeholder;
        e.fontSize = size;
        e.singleLine = singleLine;
        e.identifier = identifier;
        e.submitOnReturn = true;
        return e;
    };
    m_editors[0] = editor(&CompanionSession::title, false, l10n(u"Woran arbeitest du?"), 17, true,
                          CompanionController::titleEditor);
    m_editors[1] = editor(&CompanionSession::references, false, l10n(u"#Projekt #Tag @Person"), 13, true,
                          QStringLiteral("companionReferences"));
    m_editors[2] = editor(&CompanionSession::note, true, l10n(u"• Was hast du gemacht?"), 13, false,
                          CompanionController::noteEditor);
    // Each editor keeps its place for good: a dictation into it takes its parent as the sign that
    // it is still the same field.
    auto placed = [this](std::size_t i) {
        ReferenceTextView* view = m_editors[i].makeView(m_slots[i]);
        m_slots[i]->layout()->addWidget(view);
        return view;
    };
    m_title = placed(0);
    // The title and the references are single lines of fixed height, while the notes have a
    // minimum and can grow.
    m_title->setFixedHeight(32);
    m_references = placed(1);
    m_references->setFixedHeight(28);
    m_note = placed(2);
    m_note->setMinimumHeight(95);
    return true;
}

// Brings the whole column up to date and returns true if anything was built anew. It can be called
// at any time, with or without a session.
bool CompanionEditor::sync()
{
    // Runs before the area is tested, so the editors follow the session even while another area is
    // shown, and returning to "Jetzt" does not have to replace them.
    bool built = ensureEditors();
    for (std::size_t i = 0; i < m_editors.size(); ++i) {
        // The same numbering as in m_editors and m_slots. A view is null as long as no session has
        // been there to edit.
        ReferenceTextView* view = i == 0 ? m_title.data() : i == 1 ? m_references.data() : m_note.data();
        if (view)
            m_editors[i].updateView(*view);
    }
    // Outside "Jetzt" or without a session the parts are left as they are; the next sync that
    // shows the column refreshes them before show().
    const CompanionSession* session = m_controller.session();
    if (!session || !m_title || m_controller.area() != 1) {
        setShown(*this, false);
        return built;
    }
    // sync() comes first in the expression so that it is called even when `built` is already true.
    for (CompanionPart* part : m_parts)
        built = part->sync() || built;
    // The colour is resolved on each sync to follow a change of palette, but the style sheet is
    // set only when the result differs from the last one.
    if (const QColor fillColour = Palette::input.resolve(*this); fillColour != m_noteFill) {
        m_noteFill = fillColour;
        fill(m_slots[2], fillColour, 9);
    }
    // Set directly on each sync and left out of `built`, since a new time replaces no widget.
    m_duration->setText(CompanionLogic::durationLabel(session->duration(m_controller.now())));
    for (CompanionSection* section : std::initializer_list<CompanionSection*>{m_speech, m_review, m_hint})
        built = section->sync() || built;
    // Comes last, so the column appears with its parts, duration and footer already up to date.
    show();
    return built;
}

} // namespace kavel
