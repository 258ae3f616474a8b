#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kavel {

class KavelButton;
class ReferenceTextView;
class TimeFields;
class UntilNextEntryButton;
class WeekEntryDraft;
class WorklogStore;

// The small editor over the week timeline for the store's week draft: title, times and note,
// saving, taking a calendar copy or planned block into the log, opening the day, closing. Every
// field edits the draft in place; every action is a store call. Escape drops the draft.
class WeekEntryPopover final : public QWidget {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 390;

    WeekEntryPopover(WorklogStore& store, std::shared_ptr<WeekEntryDraft> draft, QWidget* parent = nullptr);
    ~WeekEntryPopover() override;

    const std::shared_ptr<WeekEntryDraft>& draft() const { return m_draft; }
    // The kind line: what is being edited.
    QString kindText() const;
    // The symbol beside the kind line.
    QString kindSymbol() const;
    QString dayText() const;
    bool offersAdoption() const;

    ReferenceTextView* titleField() const { return m_title; }
    ReferenceTextView* noteField() const { return m_note; }
    TimeFields* timeFields() const { return m_timeFields; }
    UntilNextEntryButton* untilNextButton() const { return m_untilNext; }

    void save(bool adoptCalendar);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The column's sections, top to bottom; originalID is the edited block's, if any.
    void buildHeader(QVBoxLayout& column);
    void buildKindLine(QVBoxLayout& column);
    void buildTitle(QVBoxLayout& column);
    void buildTimes(QVBoxLayout& column, const std::optional<QUuid>& originalID);
    void buildNote(QVBoxLayout& column);
    void buildActions(QVBoxLayout& column, const std::optional<QUuid>& originalID);
    void refreshButtons();

    WorklogStore& m_store;
    std::shared_ptr<WeekEntryDraft> m_draft;
    ReferenceTextView* m_title = nullptr;
    ReferenceTextView* m_note = nullptr;
    TimeFields* m_timeFields = nullptr;
    UntilNextEntryButton* m_untilNext = nullptr;
    KavelButton* m_save = nullptr;
    KavelButton* m_adopt = nullptr;
};

} // namespace kavel
