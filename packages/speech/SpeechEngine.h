#pragma once

#include "foundation/core/CancellationToken.h"
#include "speech/SpeechModelVariant.h"

#include <QFuture>
#include <QString>

#include <memory>

class QThreadPool;

namespace kavel {

// What a caller needs of a recognizer: load a model folder, turn recordings into text, let go of
// the model. The calls run in the order made.
class SpeechRecognizing {
public:
    virtual ~SpeechRecognizing() = default;
    virtual QFuture<void> load(const QString& folder, SpeechModelVariant variant) = 0;
    virtual QFuture<QString> transcribe(const QString& audioFile, const CancellationToken& cancellation) = 0;
    virtual QFuture<void> unload() = 0;
};

// Turns a recording into text with a model folder from the model store. The recognizer runs in a
// process of its own: load() starts it with the folder's model, unload() ends it, and a process that
// dies (the runtime ends itself on some broken models) fails the call that was waiting for it with a
// SpeechError and leaves the engine unloaded. The calls run one after another, in the order made, on
// a thread of the engine's; their futures finish there.
class SpeechEngine final : public SpeechRecognizing {
public:
    struct Options {
        // The recognizer program and the runtime library it loads.
        QString worker = defaultWorker();
        QString runtimeLibrary = defaultRuntimeLibrary();
        int threads = defaultThreads();
        // The runtime describes what it loads on its error stream.
        bool debug = false;
        // A file the recognizer's error stream is appended to; empty drops it.
        QString diagnostics{};
    };

    // The files of a model folder the runtime is given: a transducer (encoder, decoder and joiner)
    // or a CTC model, each with its tokens.
    struct ModelFiles {
        QString tokens;
        QString model;
        QString encoder;
        QString decoder;
        QString joiner;

        bool isTransducer() const { return !encoder.isEmpty(); }
        friend bool operator==(const ModelFiles&, const ModelFiles&) = default;
    };

    SpeechEngine();
    explicit SpeechEngine(Options options);
    // Waits for a running call, then ends the recognizer.
    ~SpeechEngine() override;
    SpeechEngine(const SpeechEngine&) = delete;
    SpeechEngine& operator=(const SpeechEngine&) = delete;

    // Half the processors, at least 1 and at most 4.
    static int defaultThreads();
    // In the program's own library folder (ProgramModule::folder()), there or not.
    static QString defaultWorker();
    static QString defaultRuntimeLibrary();
    // Finds the model in a folder: "tokens.txt" and either "encoder", "decoder" and "joiner" or
    // "model" (each "<role>.onnx" or "<role>.<anything>.onnx"; of several, "<role>.int8.onnx").
    // Throws SpeechError when the folder holds neither.
    static ModelFiles modelFiles(const QString& folder);

    // Does nothing when a model is loaded already (another one needs unload() first). The variant's
    // precision is that of the files in the folder. Fails with SpeechError; the engine stays unloaded.
    QFuture<void> load(const QString& folder, SpeechModelVariant variant) override;
    // The text of one WAV recording of more than 0.15 and at most 121 seconds, trimmed. Fails with
    // SpeechError or SpeechCancelled; the model stays loaded unless its process died.
    QFuture<QString> transcribe(const QString& audioFile, const CancellationToken& cancellation) override;
    // Never fails.
    QFuture<void> unload() override;
    bool isLoaded() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QThreadPool> m_thread;
};

} // namespace kavel
