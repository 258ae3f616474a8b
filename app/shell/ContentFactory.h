#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace kavel {

class WorklogStore;

// Builds the content of a main or demo window over its store.
using ContentFactory = std::function<QWidget*(const std::shared_ptr<WorklogStore>& store, const QString& windowTitle)>;

} // namespace kavel
