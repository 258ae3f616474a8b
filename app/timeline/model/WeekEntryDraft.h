#pragma once

#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace kavel {

// The editable copy of one entry while it is edited outside the pending-change editor. The store
// owns every draft; editors bind the four texts and leave everything else to store calls.
// The texts are free text: nothing is checked when they are set, only `candidate` and `valid`
// read them. Each text's signal fires only when a write really changes it.
class WeekEntryDraft final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QString start READ start WRITE setStart NOTIFY startChanged)
    Q_PROPERTY(QString end READ end WRITE setEnd NOTIFY endChanged)
public:
    // Takes a fresh id, keeps `day` (a day key) and `original` (none for a new entry), and starts
    // from `candidate`: its title and note, its minutes as "HH:MM" (an end of 1440 reads "24:00").
    WeekEntryDraft(Date day, std::optional<TimeBlock> original, TimeBlock candidate, QObject* parent = nullptr);

    const QUuid& id() const { return m_id; }
    Date day() const { return m_day; }
    const std::optional<TimeBlock>& original() const { return m_original; }
    const TimeBlock& initial() const { return m_initial; }

    const QString& title() const { return m_title; }
    const QString& note() const { return m_note; }
    const QString& start() const { return m_start; }
    const QString& end() const { return m_end; }
    void setTitle(const QString& title);
    void setNote(const QString& note);
    void setStart(const QString& start);
    void setEnd(const QString& end);

    // `initial` with the draft's title and note and its start and end as parsed clock times; a
    // text that does not parse gives the minute -1. Everything else stays as in `initial`, so an
    // untouched draft's candidate equals `initial`.
    TimeBlock candidate() const;
    // A title that is not blank, both times parsed, and at least 10 minutes long; an existing
    // block already shorter than that keeps its own length as the minimum.
    bool valid() const;
    // The shortest length `valid` accepts.
    std::int64_t minimumLength() const;

Q_SIGNALS:
    void titleChanged();
    void noteChanged();
    void startChanged();
    void endChanged();

private:
    const QUuid m_id;
    const Date m_day;
    const std::optional<TimeBlock> m_original;
    const TimeBlock m_initial;
    QString m_title;
    QString m_note;
    QString m_start;
    QString m_end;
};

} // namespace kavel
