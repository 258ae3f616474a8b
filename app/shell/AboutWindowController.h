#pragma once

#include "distribution/AboutKavelWorklogView.h"

#include <QPointer>
#include <QWidget>

namespace kavel {

class Defaults;
class DistributionAccess;

// The one About window: made on the first show with the access it is given, kept when closed and
// brought forward unchanged by every later show.
class AboutWindowController {
public:
    static inline const QString title = QStringLiteral("About KavelWorklog");

    AboutWindowController(Defaults& defaults, AboutKavelWorklogView::Build build);
    ~AboutWindowController();

    void show(DistributionAccess& access);
    QWidget* window() const { return m_window; }

private:
    Defaults& m_defaults;
    AboutKavelWorklogView::Build m_build;
    QPointer<QWidget> m_window;
};

} // namespace kavel
