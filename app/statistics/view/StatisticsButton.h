#pragma once

#include <QAbstractButton>
#include <QFont>

namespace kavel {

// The statistics screens' buttons, painted in one of their looks: the chrome of menus and
// pickers, the general button (plain or prominent) and the segment of a tab strip or switch.
class StatisticsButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { control, standard, prominent, segment };

    StatisticsButton(Look look, const QString& text, const QString& symbol = {}, QWidget* parent = nullptr);

    Look look() const { return m_look; }
    // A segment's selection; it also tells assistive technology which tab is current.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setSymbol(const QString& symbol);
    void setMinimumTextWidth(int width) { m_minimumTextWidth = width; updateGeometry(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;

    Look m_look;
    QString m_symbol;
    bool m_selected = false;
    int m_minimumTextWidth = 0;
};

} // namespace kavel
