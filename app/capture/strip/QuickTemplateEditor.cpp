/*
 * Lets the user edit one stored quick template through a TemplateForm. The form is filled from the
 * template passed in, and its Save depends on whether the store still lists that template's id,
 * which is asked again whenever the store reports a change to its templates. Cancel only runs the
 * dismiss callback, while Save writes the title and duration back by id and then dismisses.
 */
#include "capture/strip/QuickTemplateEditor.h"

#include "capture/strip/TemplateForm.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/WorklogStoreObserver.h"
#include "store/WorklogStoreTemplates.h"

#include <QApplication>
#include <QVBoxLayout>

#include <algorithm>

namespace kavel {

QuickTemplateEditor::QuickTemplateEditor(WorklogStore& store, const QuickTemplate& quickTemplate,
                                         std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_store(store), m_template(quickTemplate), m_dismiss(std::move(dismiss))
{
    m_form = new TemplateForm(l10n(u"Baustein bearbeiten"),
                              {QStringLiteral("quickTemplateEditorHeading"), QStringLiteral("quickTemplateEditTitle"),
                               QStringLiteral("quickTemplateEditDuration"), QStringLiteral("quickTemplateEditCancel"),
                               QStringLiteral("quickTemplateEditSave")},
                              this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    m_form->setTitle(quickTemplate.title);
    m_form->setDuration(quickTemplate.duration);
    m_form->canSave = [this] { return templateExists(); };
    m_form->onCancel = [this] { m_dismiss(); };
    m_form->onSave = [this] { save(); };
    // The refresh inside setTitle ran while canSave still had its default, which agrees to
    // everything, so the check against the store takes effect only here.
    m_form->refresh();
    observeStore(m_store, this, [this](WorklogStoreProperty p) {
        if (p == WorklogStoreProperty::quickTemplates)
            m_form->refresh();
    });
    m_form->focusTitle();
}

bool QuickTemplateEditor::templateExists() const
{
    const auto& templates = storeTemplates(m_store).quickTemplates();
    return std::any_of(templates.begin(), templates.end(),
                       [this](const QuickTemplate& t) { return t.id == m_template.id; });
}

// Reached only through the form's onSave, which asks canSave again just before. The title is
// handed over as typed, since the form trims it only to test for emptiness.
void QuickTemplateEditor::save()
{
    // The field gives up its focus first, so that no editor writes into the template afterwards.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    storeTemplates(m_store).updateTemplate(m_template.id, m_form->title(), m_form->duration());
    m_dismiss();
}

} // namespace kavel
