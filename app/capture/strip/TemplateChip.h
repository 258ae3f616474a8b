#pragma once

#include "domain/models/TimeBlock.h"

#include <QFrame>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace kavel {

class KavelIconButton;

// One quick template in the strip: its title and duration as the main button (a click starts an
// entry, a drag carries the template to the day timeline), then an edit and a remove icon that
// show only while the pointer is over the chip or one of its buttons has the focus.
class TemplateChip final : public QFrame {
    Q_OBJECT
public:
    explicit TemplateChip(const QuickTemplate& quickTemplate, QWidget* parent = nullptr);

    const QuickTemplate& quickTemplate() const { return m_template; }
    QPushButton* mainButton() const { return m_main; }
    QAbstractButton* editButton() const { return m_edit; }
    KavelIconButton* removeButton() const { return m_remove; }
    bool iconsShown() const { return m_hovered || m_focused; }
    // The text a drag of the chip carries.
    QString dragPayload() const;

    std::function<void()> onUse;
    std::function<void()> onEdit;
    std::function<void()> onRemove;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateIcons();
    void startDrag();

    QuickTemplate m_template;
    QPushButton* m_main = nullptr;
    QAbstractButton* m_edit = nullptr;
    KavelIconButton* m_remove = nullptr;
    QPoint m_pressPosition;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_focused = false;
};

} // namespace kavel
