#pragma once

#include "domain/references/ReferenceKind.h"
#include "settings/SettingsPaneRow.h"

#include <QWidget>

#include <map>

class QLabel;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class ReferenceManagementRow;

// The references pane: the tags or the people that the entries use, each with a global rename
// and, for a tag, its colour. The store checks, writes the safety backup before a rename and
// reports every outcome as the message shown under the list.
class ReferenceManagementView final : public QWidget {
    Q_OBJECT
public:
    ReferenceManagementView(WorklogStore& store, QWidget* parent = nullptr);

    ReferenceKind kind() const { return m_kind; }
    void setKind(ReferenceKind kind);
    // The row of a reference identity ("#alpha"); null when it is not listed.
    ReferenceManagementRow* row(const QString& id) const;

private:
    void applyTexts();
    void syncRows();
    void refreshMessage();

    WorklogStore& m_store;
    ReferenceKind m_kind = ReferenceKind::project;
    KavelButton* m_projects = nullptr;
    KavelButton* m_people = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_explanation = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    QLabel* m_message = nullptr;
    std::map<QString, ReferenceManagementRow*> m_rows;
};

} // namespace kavel
