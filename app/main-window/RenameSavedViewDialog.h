#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace kavel {

// The alert that renames a saved statistics view: the message, a field of 260 by 24 filled with
// the current name, and "Save" (the default) beside "Cancel".
class RenameSavedViewDialog final : public QDialog {
    Q_OBJECT
public:
    explicit RenameSavedViewDialog(const QString& current, QWidget* parent = nullptr);

    // Runs the alert to its end: the field's text as typed after "Save", none otherwise.
    static std::optional<QString> ask(const QString& current, QWidget* parent);

    QLineEdit* field() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLineEdit* m_field = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace kavel
