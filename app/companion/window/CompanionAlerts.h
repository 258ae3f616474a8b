#pragma once

#include <QString>

class QWidget;

namespace kavel {

// The companion window's two questions, behind an interface so that tests answer them.
class CompanionAlerts {
public:
    virtual ~CompanionAlerts() = default;
    // "Zeitabschnitt entfernen?" with "Entfernen" (the default) and "Abbrechen".
    virtual bool confirmRemoveInterval(QWidget* parent) = 0;
    // "Abschnitt verwerfen?": whether the selected draft is to be thrown away.
    virtual bool confirmDiscard(QWidget* parent) = 0;
};

// The questions as modal message boxes.
class MessageBoxCompanionAlerts final : public CompanionAlerts {
public:
    bool confirmRemoveInterval(QWidget* parent) override;
    bool confirmDiscard(QWidget* parent) override;
};

} // namespace kavel
