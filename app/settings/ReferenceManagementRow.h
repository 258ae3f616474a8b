#pragma once

#include "domain/references/WorklogReference.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;

namespace kavel {

class ColorSwatch;
class KavelButton;
class WorklogStore;

// One reference of the references pane: a field for its new name with the rename button and,
// for a tag, the colour swatches. The name typed stays while the row does.
class ReferenceManagementRow final : public QWidget {
    Q_OBJECT
public:
    ReferenceManagementRow(WorklogStore& store, const WorklogReference& reference, QWidget* parent = nullptr);

    const WorklogReference& reference() const { return m_reference; }
    // The reference as the store now lists it (same identity) and its colour.
    void update(const WorklogReference& reference);
    QLineEdit* nameField() const { return m_name; }

private:
    void rename();
    void refresh();

    WorklogStore& m_store;
    WorklogReference m_reference;
    QWidget* m_dot = nullptr;
    QLineEdit* m_name = nullptr;
    KavelButton* m_rename = nullptr;
    std::vector<ColorSwatch*> m_swatches;
};

} // namespace kavel
