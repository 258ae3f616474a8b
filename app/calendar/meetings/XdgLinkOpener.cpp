/*
 * Checks a link, starts the opener program with it and reports one outcome through a callback.
 * Three events compete to give that answer: the process ending, its failure to start, and a timer
 * that takes a long run for success. They share one small record, and the first to answer empties
 * its callback, so later ones have no effect.
 */
#include "calendar/meetings/XdgLinkOpener.h"

#include "calendar/model/MeetingLinkResolver.h"

#include <QProcess>

#include <memory>

namespace kavel {

XdgLinkOpener::XdgLinkOpener(QString program, DelayedCallScheduler schedule, QObject* parent)
    : QObject(parent), m_program(std::move(program)),
      m_schedule(schedule ? std::move(schedule) : DelayedCallScheduler(scheduleOnQtTimer))
{
}

void XdgLinkOpener::open(const QUrl& url, std::function<void(bool handedOver)> done)
{
    const QUrl strict(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    if (!strict.isValid() || !MeetingLinkResolver::safeHost(strict)) {
        done(false);
        return;
    }
    struct Run {
        std::function<void(bool)> done;
        std::unique_ptr<DelayedCall> patience;
        void answer(bool handedOver)
        {
            // The callback is taken out before it is called. An opener that answers true after 2
            // seconds and then exits with status 1 finds it empty, and the first answer stands.
            if (auto d = std::exchange(done, nullptr))
                d(handedOver);
        }
    };
    auto run = std::make_shared<Run>();
    run->done = std::move(done);
    auto* process = new QProcess(this);
    process->setProgram(m_program);
    process->setArguments({strict.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [run, process](int code, QProcess::ExitStatus status) {
        run->patience.reset();
        run->answer(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [run, process](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished, which answers for them.
        if (error != QProcess::FailedToStart)
            return;
        run->patience.reset();
        run->answer(false);
        process->deleteLater();
    });
    // The timer holds the record weakly, because the record owns the timer and a strong pointer
    // would keep both alive. It is planned before the start so that a start failing at once can
    // drop it.
    run->patience = m_schedule(patience, [weak = std::weak_ptr<Run>(run)] {
        if (auto r = weak.lock())
            r->answer(true);
    });
    process->start();
}

} // namespace kavel
