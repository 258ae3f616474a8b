/*
 * Asks for a new name for a reference and hands it back; the renaming itself is left to the
 * caller. The constructor builds the whole form, and the static function runs it modally and reads
 * the field once it has been accepted. Cancelling is told apart from any typed text, even an empty
 * one, by an empty optional.
 */
#include "statistics/view/ReferenceRenameDialog.h"

#include "foundation/l10n/AppLocalization.h"
#include "ui/controls/SystemFont.h"
#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"
#include "ui/window/WindowCloseKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavel {

ReferenceRenameDialog::ReferenceRenameDialog(const WorklogReference& reference, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("statisticsRenameDialog"));
    const QString message = l10n(u"Rename ") + toText(reference.kind) + reference.name;
    setWindowTitle(message);
    closeWithKeys(*this);
    setWindowModality(Qt::ApplicationModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(10);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    QLabel* heading = tokenLabel(this, 13, QFont::DemiBold, Palette::ink, QStringLiteral("statisticsRenameMessage"));
    heading->setText(message);
    column->addWidget(heading);
    QLabel* info = wrappedTokenLabel(this, 11, QFont::Normal, Palette::ink);
    info->setText(l10n(u"Updates this reference in your entries and saved statistics views. A recovery backup is "
                       u"created first."));
    // Wrapped text needs a set width to work out its height; this one matches the field below.
    info->setFixedWidth(300);
    column->addWidget(info);
    m_name = new QLineEdit(reference.name, this);
    m_name->setObjectName(QStringLiteral("statisticsRenameField"));
    m_name->setFixedSize(300, 24);
    column->addWidget(m_name);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(l10n(u"Cancel"), this);
    cancel->setObjectName(QStringLiteral("statisticsRenameCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* rename = new QPushButton(l10n(u"Rename"), this);
    rename->setObjectName(QStringLiteral("statisticsRenameConfirm"));
    // Return in the name field presses this button.
    rename->setDefault(true);
    connect(rename, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(rename);
    column->addLayout(buttons);
}

// The text exactly as typed, neither trimmed nor compared with the old name.
QString ReferenceRenameDialog::name() const
{
    return m_name->text();
}

std::optional<QString> ReferenceRenameDialog::ask(const WorklogReference& reference, QWidget* parent)
{
    // Lives on the stack: the name is returned as a string of its own, before the dialog and its
    // field go.
    ReferenceRenameDialog dialog(reference, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

} // namespace kavel
