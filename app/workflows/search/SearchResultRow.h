#pragma once

#include <QAbstractButton>

namespace kavel {

// One hit of the search as a button over the whole row; its labels are its children.
class SearchResultRow final : public QAbstractButton {
public:
    explicit SearchResultRow(QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
};

} // namespace kavel
