#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QVBoxLayout;

namespace kavel {

// A group of radio buttons, one per option, identified by a text value. Filled with its signals
// blocked, it reports only the user's choice of another option than the selected one; the owner
// answers with the value that then holds.
class RadioChoice final : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString label;
        QString value;
        friend bool operator==(const Option&, const Option&) = default;
    };

    explicit RadioChoice(QWidget* parent = nullptr);

    void setOptions(std::vector<Option> options, const QString& selected);
    const std::vector<Option>& options() const { return m_options; }
    const QString& selected() const { return m_selected; }

Q_SIGNALS:
    void chosen(const QString& value);

private:
    void rebuild();
    void showSelection();

    QVBoxLayout* m_column = nullptr;
    QButtonGroup* m_group = nullptr;
    std::vector<Option> m_options;
    QString m_selected;
};

} // namespace kavel
