#pragma once

#include "companion/window/CompanionSection.h"

#include <QUuid>

class QDateTime;

namespace kavel {

class CompanionAlerts;
class CompanionController;

// The selected session's intervals while it waits to be checked, each with its start and end and
// a way to remove it, and the entries booking it would write.
class CompanionReview final : public CompanionSection {
    Q_OBJECT
public:
    CompanionReview(CompanionController& controller, CompanionAlerts* alerts, QWidget* parent = nullptr);

protected:
    QString inputs() const override;
    bool build(QWidget& content) override;

private:
    // The lines of the booking preview; none when the session cannot be booked as it is.
    QStringList preview() const;
    void removeInterval(const QUuid& id);
    void setIntervalDate(const QUuid& id, bool start, const QDateTime& value);

    CompanionController& m_controller;
    CompanionAlerts* m_alerts;
};

} // namespace kavel
