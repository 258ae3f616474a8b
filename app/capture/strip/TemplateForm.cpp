/*
 * Builds the rows of a template form and reports what the user does through callbacks its owner
 * sets. Whether Save is enabled is worked out in refresh() from the title and canSave; this runs
 * after each title change and once more right before onSave, so a click and Return pass the same
 * check. Nothing is stored here: the owner reads title() and duration().
 */
#include "capture/strip/TemplateForm.h"

#include "domain/timeline/TimelineLogic.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/SystemFont.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdlib>

namespace kavel {

TemplateForm::TemplateForm(const QString& heading, const Names& names, QWidget* parent) : QWidget(parent)
{
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* headingLabel = new QLabel(heading, this);
    headingLabel->setFont(systemFont(13, QFont::DemiBold));
    headingLabel->setObjectName(names.heading);
    column->addWidget(headingLabel);

    m_title = new QLineEdit(this);
    m_title->setPlaceholderText(l10n(u"Bezeichnung"));
    m_title->setObjectName(names.title);
    column->addWidget(m_title);

    auto* durationRow = new QHBoxLayout;
    durationRow->addWidget(new QLabel(l10n(u"Dauer"), this));
    durationRow->addStretch();
    m_duration = new QComboBox(this);
    m_duration->setObjectName(names.duration);
    m_duration->setAccessibleName(l10n(u"Dauer"));
    m_duration->setFixedWidth(110);
    // Gives 48 options, with the minutes kept as item data beside the label: index 0 holds 5,
    // index 2 holds 15 and index 47 holds 240.
    for (std::int64_t minutes = 5; minutes <= 240; minutes += 5)
        m_duration->addItem(TimelineLogic::durationLabel(minutes), qlonglong(minutes));
    durationRow->addWidget(m_duration);
    column->addLayout(durationRow);

    auto* buttons = new QHBoxLayout;
    m_cancel = new KavelButton(l10n(u"Abbrechen"), false, this);
    m_cancel->setObjectName(names.cancel);
    m_save = new KavelButton(l10n(u"Speichern"), true, this);
    m_save->setObjectName(names.save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    // textEdited reports only typing by the user, not setText, so setTitle has to refresh by
    // itself and does not trigger onEdited.
    connect(m_title, &QLineEdit::textEdited, this, [this] {
        refresh();
        if (onEdited)
            onEdited();
    });
    // activated likewise reports only a choice by the user, so setDuration stays silent.
    connect(m_duration, &QComboBox::activated, this, [this] {
        if (onEdited)
            onEdited();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    refresh();
}

QString TemplateForm::title() const
{
    return m_title->text();
}

void TemplateForm::setTitle(const QString& title)
{
    m_title->setText(title);
    refresh();
}

std::int64_t TemplateForm::duration() const
{
    return m_duration->currentData().toLongLong();
}

void TemplateForm::setDuration(std::int64_t minutes)
{
    // Moves on only to a strictly nearer option. 52 selects 50 (2 away) over 55 (3 away), 0 ends
    // at 5 and 300 at 240. Since duration() reads the selected option, 52 is read back as 50.
    int best = 0;
    for (int i = 1; i < m_duration->count(); ++i) {
        if (std::llabs(m_duration->itemData(i).toLongLong() - minutes) <
            std::llabs(m_duration->itemData(best).toLongLong() - minutes))
            best = i;
    }
    m_duration->setCurrentIndex(best);
}

void TemplateForm::refresh()
{
    // canSave is called without a test, unlike the other callbacks, so it must always hold a
    // function. A title of blanks alone keeps Save disabled.
    m_save->setEnabled(!m_title->text().trimmed().isEmpty() && canSave());
}

void TemplateForm::focusTitle()
{
    m_title->setFocus(Qt::PopupFocusReason);
}

void TemplateForm::save()
{
    // Return gets here even while the button is disabled, and canSave's answer may have changed
    // since the last refresh, so the state is renewed before it is trusted.
    refresh();
    if (m_save->isEnabled() && onSave)
        onSave();
}

void TemplateForm::keyPressEvent(QKeyEvent* event)
{
    // Returns straight after the callback, which is free to dismiss the form. Without onCancel,
    // Escape goes on to the base class like any other key.
    if (event->key() == Qt::Key_Escape && onCancel)
        return onCancel();
    // The title field leaves Return to its parent, as a dialog's default button would take it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return save();
    QWidget::keyPressEvent(event);
}

} // namespace kavel
