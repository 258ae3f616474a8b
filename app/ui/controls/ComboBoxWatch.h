#pragma once

#include <QItemSelectionModel>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;

namespace kavel {

// What a combo box owes a screen reader beyond its interface, kept by one small object beside it
// from the moment a reader first meets the box:
// - an item of its list selected by a reader (the item's toggle action, or selecting the row
//   through the list's table) makes that choice, as a click on the item does; moving through the
//   list with the keys or the pointer still only highlights;
// - a name that changes with the interface language (the label's text) is announced, so a reader
//   that keeps names does not keep the old one.
class ComboBoxWatch final : public QObject {
public:
    // Attaches the watch once; again, it follows a list whose model the box has replaced.
    static void attach(QComboBox* box);

private:
    explicit ComboBoxWatch(QComboBox* box);
    void watchList();
    void checkSelection();
    void announceName();

    QComboBox* m_box;
    QPointer<QItemSelectionModel> m_selections;
    QString m_name;
    bool m_checkPending = false;
};

} // namespace kavel
