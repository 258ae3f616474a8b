#include "text-ai/LlamaRuntime.h"

#include "text-ai/TextAIError.h"

#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ModuleFailureText.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <ggml-backend.h>
#include <ggml.h>
#include <llama.h>

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <mutex>

namespace kavel::llama {

namespace {

void silent(ggml_log_level, const char*, void*) {}

// The folder of the loaded ggml base library, where its backend variants lie beside it.
QByteArray backendFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ggml_init), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath().toLocal8Bit();
}

} // namespace

void ensureRuntime()
{
    static std::once_flag once;
    static bool usable = false;
    std::call_once(once, [] {
        llama_log_set(&silent, nullptr);
        ggml_log_set(&silent, nullptr);
        const QByteArray folder = backendFolder();
        if (folder.isEmpty())
            return;
        ggml_backend_load_all_from_path(folder.constData());
        usable = ggml_backend_dev_count() > 0;
        if (usable)
            llama_backend_init();
    });
    // The runtime's back ends are installed with the program: without one, a part of it is missing.
    if (!usable)
        throw TextAIError::message(moduleFailureText(l10n(u"The local AI runtime could not be loaded.")));
}

int threadCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

void ModelDeleter::operator()(llama_model* model) const
{
    llama_model_free(model);
}

void ContextDeleter::operator()(llama_context* context) const
{
    llama_free(context);
}

void SamplerDeleter::operator()(llama_sampler* sampler) const
{
    llama_sampler_free(sampler);
}

ModelPointer loadModel(const QString& path, bool vocabularyOnly, bool (*keepGoing)(float, void*), void* data)
{
    ensureRuntime();
    llama_model_params params = llama_model_default_params();
    params.vocab_only = vocabularyOnly;
    params.n_gpu_layers = 0;
    params.progress_callback = keepGoing;
    params.progress_callback_user_data = data;
    llama_model* model = llama_model_load_from_file(QFile::encodeName(path).constData(), params);
    if (model == nullptr)
        return nullptr;
    return ModelPointer(model, ModelDeleter());
}

} // namespace kavel::llama
