#include "main-window/RenameSavedViewDialog.h"

#include "foundation/l10n/AppLocalization.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

RenameSavedViewDialog::RenameSavedViewDialog(const QString& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("renameSavedViewAlert"));
    const QString message = l10n(u"Rename saved view");
    setWindowTitle(message);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* label = new QLabel(message, this);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    column->addWidget(label);
    m_field = new QLineEdit(current, this);
    m_field->setObjectName(QStringLiteral("renameSavedViewName"));
    m_field->setAccessibleName(message);
    m_field->setFixedSize(260, 24);
    m_field->selectAll();
    column->addWidget(m_field);
    auto* buttons = new QDialogButtonBox(this);
    m_save = buttons->addButton(l10n(u"Save"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("renameSavedViewSave"));
    m_save->setDefault(true);
    m_cancel = buttons->addButton(l10n(u"Cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("renameSavedViewCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

std::optional<QString> RenameSavedViewDialog::ask(const QString& current, QWidget* parent)
{
    RenameSavedViewDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_field->text();
}

} // namespace kavel
