#pragma once

#include "domain/references/WorklogReference.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace kavel {

// The modal question for a reference's new name: what renaming does, a field holding the name
// as written, "Rename" (the default) and "Cancel".
class ReferenceRenameDialog final : public QDialog {
    Q_OBJECT
public:
    ReferenceRenameDialog(const WorklogReference& reference, QWidget* parent = nullptr);

    QString name() const;

    // Runs the dialog over the whole program; the field's text exactly as typed, none when cancelled.
    static std::optional<QString> ask(const WorklogReference& reference, QWidget* parent);

private:
    QLineEdit* m_name;
};

} // namespace kavel
