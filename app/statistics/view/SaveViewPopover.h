#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kavel {

class PopoverFrame;
class WorklogStore;

// The popover that keeps the current query as a new saved view under a typed name. It opens
// with an empty name; "Save" is offered for a name that is not blank and at most 100
// user-perceived characters as typed, and Return in the field saves nothing.
class SaveViewPopover final : public QObject {
    Q_OBJECT
public:
    SaveViewPopover(WorklogStore& store, QWidget* parent);

    // Empties the name field and shows the popover below `anchor`.
    void open(QWidget* anchor);
    void close();
    bool isOpen() const;

    QWidget* frame() const;
    // Whether "Save" may send the name as typed.
    static bool acceptsName(const QString& name);

private:
    void save();
    void nameChanged();
    void showTexts();

    WorklogStore& m_store;
    PopoverFrame* m_frame;
    QLabel* m_heading;
    QLineEdit* m_name;
    QLabel* m_note;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

} // namespace kavel
