#pragma once

#include <functional>
#include <string>
#include <vector>

// Records every fsync and fdatasync of the process while it runs: the path of the flushed file
// or folder, and what the test's probe reports at that moment (for example which store the
// pointer file names), so that a test can tell what had happened before each flush.
namespace kavel::test::SyncRecorder {

struct Sync {
    std::string path;
    std::string state;
};

void start(std::function<std::string()> probe);
std::vector<Sync> stop();

} // namespace kavel::test::SyncRecorder
