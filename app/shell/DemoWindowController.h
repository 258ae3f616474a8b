#pragma once

#include "foundation/core/Date.h"
#include "shell/ContentFactory.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace kavel {

class WorklogStore;
class WindowSession;

// One demo store and its window: created on the first show, brought forward on every later one.
class DemoWindowController {
public:
    static inline const QString sampleTitle = QStringLiteral("KavelWorklog Demo");
    static inline const QString generatedTitle = QStringLiteral("KavelWorklog · English Demo");

    // `content` builds the window's content; `seed` gives the generated months their seed, the
    // system's random source by default.
    DemoWindowController(std::shared_ptr<WorklogStore> store, bool generatedMonths, ContentFactory content,
                         std::function<Date()> now = {}, std::function<std::uint64_t()> seed = {});
    ~DemoWindowController();

    void show();

    const std::shared_ptr<WorklogStore>& store() const { return m_store; }
    bool generatedMonths() const { return m_generatedMonths; }
    QWidget* window() const { return m_window; }

private:
    std::shared_ptr<WorklogStore> m_store;
    bool m_generatedMonths;
    ContentFactory m_content;
    std::function<Date()> m_now;
    std::function<std::uint64_t()> m_seed;
    QPointer<QWidget> m_window;
};

} // namespace kavel
