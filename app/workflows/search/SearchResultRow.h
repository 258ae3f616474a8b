#pragma once

#include <QAbstractButton>

class QLabel;

namespace kavel {

// One hit of the search as a button over the whole row; its labels are its children. A row is
// made once and filled again with each hit it shows, so that a new list costs no widgets.
class SearchResultRow final : public QAbstractButton {
public:
    struct Texts {
        QString title;
        QString duration;
        QString dateLine;
        QString note;   // empty: no note line
        QString status; // empty: no status line
        QString statusSymbol;
    };

    explicit SearchResultRow(QWidget* parent = nullptr);

    void fill(const QString& identifier, const Texts& texts, bool selected);
    // Leaves the list: hidden and nameless, so it is no hit of it.
    void release();

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected = false;
    QLabel* m_title = nullptr;
    QLabel* m_duration = nullptr;
    QLabel* m_dateLine = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace kavel
