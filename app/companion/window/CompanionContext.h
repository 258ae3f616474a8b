#pragma once

#include <QWidget>

namespace kavel {

class CompanionCalendarHint;
class CompanionController;
class CompanionPart;

// The day around now in place of the editor: under "Davor" the open stretches and the entries
// that began before the current minute, latest first; under "Danach" the calendar hint, the
// entries still to come and a way to prepare the next task. Each list is built again only when
// what it lists changes.
class CompanionContext final : public QWidget {
    Q_OBJECT
public:
    CompanionContext(CompanionController& controller, QWidget* parent = nullptr);

    // Tells whether anything was built anew.
    bool sync();

    CompanionCalendarHint& hint() const { return *m_hint; }

private:
    CompanionController& m_controller;
    CompanionPart* m_before;
    CompanionPart* m_note;
    CompanionCalendarHint* m_hint;
    CompanionPart* m_after;
};

} // namespace kavel
