// The recognizer process: loads sherpa-onnx from the path it is given, builds one offline
// recognizer on request and transcribes the samples it is sent (see SpeechWorkerProtocol.h). It
// runs apart from the program because the library ends the process on some malformed models
// instead of reporting them; the engine then sees this process gone.
#include "speech/SpeechWorkerProtocol.h"
#include "worker/SherpaOnnxApi.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

namespace kavel {
namespace {

namespace protocol = SpeechWorkerProtocol;

struct Runtime {
    sherpa::Api api{};
    QString problem; // why the library cannot serve, as the detail of the refusal; empty when it can
};

template <typename F>
bool resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

Runtime openRuntime(const char* path)
{
    Runtime runtime;
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        runtime.problem = QStringLiteral("The speech runtime cannot be opened: ") + QString::fromLocal8Bit(dlerror());
        return runtime;
    }
    sherpa::Api& api = runtime.api;
    if (!resolve(library, "SherpaOnnxGetVersionStr", api.getVersionStr)) {
        runtime.problem = QStringLiteral("The speech runtime has no version.");
        return runtime;
    }
    const char* version = api.getVersionStr();
    if (!version || std::strcmp(version, sherpa::expectedVersion) != 0) {
        runtime.problem = QStringLiteral("The speech runtime is version ") + QString::fromUtf8(version ? version : "?")
            + QStringLiteral(", not ") + QLatin1StringView(sherpa::expectedVersion) + u'.';
        return runtime;
    }
    const bool complete = resolve(library, "SherpaOnnxCreateOfflineRecognizer", api.createOfflineRecognizer)
        && resolve(library, "SherpaOnnxDestroyOfflineRecognizer", api.destroyOfflineRecognizer)
        && resolve(library, "SherpaOnnxCreateOfflineStream", api.createOfflineStream)
        && resolve(library, "SherpaOnnxDestroyOfflineStream", api.destroyOfflineStream)
        && resolve(library, "SherpaOnnxAcceptWaveformOffline", api.acceptWaveformOffline)
        && resolve(library, "SherpaOnnxDecodeOfflineStream", api.decodeOfflineStream)
        && resolve(library, "SherpaOnnxGetOfflineStreamResultAsJson", api.getOfflineStreamResultAsJson)
        && resolve(library, "SherpaOnnxDestroyOfflineStreamResultJson", api.destroyOfflineStreamResultJson);
    if (!complete)
        runtime.problem = QStringLiteral("The speech runtime lacks a function it needs.");
    return runtime;
}

QByteArray answer(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray failure(const char* reason)
{
    return answer(QJsonObject{{QStringLiteral("error"), QLatin1StringView(reason)}});
}

class Recognizer {
public:
    explicit Recognizer(const sherpa::Api& api) : m_api(api) {}
    ~Recognizer()
    {
        if (m_recognizer)
            m_api.destroyOfflineRecognizer(m_recognizer);
    }
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    bool isLoaded() const { return m_recognizer != nullptr; }

    QByteArray load(const QJsonObject& request)
    {
        // The texts must outlive the call only; they are kept until the next load.
        const auto keep = [this](const QString& text) {
            m_texts.push_back(text.toUtf8());
            return m_texts.back().constData();
        };
        m_texts.clear();
        m_texts.reserve(16);

        SherpaOnnxOfflineRecognizerConfig config;
        std::memset(&config, 0, sizeof config);
        config.feat_config.sample_rate = 16000;
        config.feat_config.feature_dim = 80;
        SherpaOnnxOfflineModelConfig& model = config.model_config;
        if (request.contains(QStringLiteral("encoder"))) {
            model.transducer.encoder = keep(request.value(QStringLiteral("encoder")).toString());
            model.transducer.decoder = keep(request.value(QStringLiteral("decoder")).toString());
            model.transducer.joiner = keep(request.value(QStringLiteral("joiner")).toString());
        } else {
            model.nemo_ctc.model = keep(request.value(QStringLiteral("model")).toString());
        }
        model.tokens = keep(request.value(QStringLiteral("tokens")).toString());
        model.num_threads = request.value(QStringLiteral("threads")).toInt(1);
        model.debug = request.value(QStringLiteral("debug")).toInt(0);
        model.provider = "cpu";
        config.lm_config.scale = 1.0F;
        config.decoding_method = "greedy_search";
        config.max_active_paths = 4;
        config.hotwords_score = 1.5F;

        m_recognizer = m_api.createOfflineRecognizer(&config);
        if (!m_recognizer)
            return failure(protocol::modelRefused);
        return answer(QJsonObject{{QStringLiteral("ok"), true}});
    }

    QByteArray transcribe(int sampleRate, const QByteArray& samples)
    {
        const SherpaOnnxOfflineStream* stream = m_api.createOfflineStream(m_recognizer);
        if (!stream)
            return failure(protocol::audioRefused);
        m_api.acceptWaveformOffline(stream, sampleRate, reinterpret_cast<const float*>(samples.constData()),
                                    int32_t(samples.size() / qsizetype(sizeof(float))));
        m_api.decodeOfflineStream(m_recognizer, stream);
        const char* json = m_api.getOfflineStreamResultAsJson(stream);
        QString text;
        bool read = false;
        if (json) {
            const QJsonDocument result = QJsonDocument::fromJson(QByteArray(json));
            read = result.isObject();
            text = result.object().value(QStringLiteral("text")).toString();
            m_api.destroyOfflineStreamResultJson(json);
        }
        m_api.destroyOfflineStream(stream);
        if (!read)
            return failure(protocol::noResult);
        return answer(QJsonObject{{QStringLiteral("text"), text}});
    }

private:
    const sherpa::Api& m_api;
    const SherpaOnnxOfflineRecognizer* m_recognizer = nullptr;
    std::vector<QByteArray> m_texts;
};

int run(const char* libraryPath)
{
    // Frames go over private copies of the standard streams; whatever the library prints to its
    // standard output lands on the error stream instead of in the protocol.
    const int in = dup(STDIN_FILENO);
    const int out = dup(STDOUT_FILENO);
    if (in < 0 || out < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 2;

    const Runtime runtime = openRuntime(libraryPath);
    std::optional<Recognizer> recognizer;
    while (const std::optional<QByteArray> frame = protocol::readFrame(in)) {
        const QJsonObject request = QJsonDocument::fromJson(*frame).object();
        const QString op = request.value(QStringLiteral("op")).toString();
        QByteArray reply;
        if (op == QStringLiteral("load")) {
            if (!runtime.problem.isEmpty()) {
                reply = answer(QJsonObject{{QStringLiteral("error"), QLatin1StringView(protocol::runtimeRefused)},
                                           {QStringLiteral("detail"), runtime.problem}});
            } else {
                recognizer.emplace(runtime.api);
                reply = recognizer->load(request);
            }
        } else if (op == QStringLiteral("transcribe")) {
            const std::optional<QByteArray> samples = protocol::readFrame(in);
            if (!samples)
                return 1;
            if (!recognizer || !recognizer->isLoaded())
                reply = failure(protocol::notLoaded);
            else
                reply = recognizer->transcribe(request.value(QStringLiteral("sampleRate")).toInt(), *samples);
        } else {
            reply = failure(protocol::unknownRequest);
        }
        if (!protocol::writeFrame(out, reply))
            return 1;
    }
    return 0;
}

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    return kavel::run(argv[1]);
}
