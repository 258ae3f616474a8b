#pragma once

#include "ai/engine/TextModelFiles.h"
#include "text-ai/ModelStore.h"

namespace kavel {

// The controller's view of the on-device model's files over the program's model store.
class StoreModelFiles final : public TextModelFiles {
public:
    explicit StoreModelFiles(ModelStore store) : m_store(std::move(store)) {}

    QFuture<bool> isReady(const ModelDescriptor& model) override;
    QFuture<std::uint64_t> localBytes(const ModelDescriptor& model) override;
    QFuture<void> download(const ModelDescriptor& model, Progress progress,
                           const CancellationToken& cancellation) override;
    QFuture<void> verifyAll(const ModelDescriptor& model, const CancellationToken& cancellation) override;
    QFuture<void> remove(const ModelDescriptor& model) override;
    QUrl directory(const ModelDescriptor& model) const override;

    const ModelStore& store() const { return m_store; }

private:
    ModelStore m_store;
};

} // namespace kavel
