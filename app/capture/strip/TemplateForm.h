#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kavel {

// The four rows both template forms share: a heading, the title field, the duration picker
// over every multiple of 5 from 5 to 240 minutes, and Cancel and Save (Escape and Return).
// Save is enabled only while the trimmed title is not empty and `canSave` agrees.
class TemplateForm final : public QWidget {
    Q_OBJECT
public:
    struct Names {
        QString heading;
        QString title;
        QString duration;
        QString cancel;
        QString save;
    };

    TemplateForm(const QString& heading, const Names& names, QWidget* parent = nullptr);

    static constexpr int width = 300;

    QString title() const;
    void setTitle(const QString& title);
    std::int64_t duration() const;
    // A value between the options selects the nearest one.
    void setDuration(std::int64_t minutes);

    std::function<bool()> canSave = [] { return true; };
    std::function<void()> onCancel;
    std::function<void()> onSave;
    // The title or the duration changed by the user.
    std::function<void()> onEdited;

    // Re-evaluates Save's enablement (after a change outside the form).
    void refresh();
    void focusTitle();
    QLineEdit* titleField() const { return m_title; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void save();

    QLineEdit* m_title = nullptr;
    QComboBox* m_duration = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace kavel
