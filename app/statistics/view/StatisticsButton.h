#pragma once

#include <QAbstractButton>
#include <QFont>

class QMenu;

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
    // Return and Enter press the button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFont textFont() const;

    Look m_look;
    QString m_symbol;
    bool m_selected = false;
    int m_minimumTextWidth = 0;
};

// Return and Enter press a button as Space does; false for any other key, which the button's
// own handling then takes.
bool clickOnReturn(QAbstractButton& button, const QKeyEvent& event);

// A control-look button that opens its menu (named `name` + "Menu") below itself, by click or
// by key.
StatisticsButton* statisticsMenuButton(const QString& text, const QString& symbol, const QString& name,
                                       QWidget* parent);
QMenu* menuOf(const StatisticsButton& button);

} // namespace kavel
