/*
 * Takes SpeechEngine through loading a model folder, transcribing a recording and unloading, and
 * checks what it answers when a step is refused, cancelled or cut short. Some tests use the real
 * recognizer process; others put a small script in its place through Options, so that they can
 * decide its answers and when it ends. The scripts speak the engine's protocol: a four-byte
 * length, low byte first, then that many bytes of JSON, with a second block of audio after a
 * transcription request. The calls return futures, which test::speechOutcome turns into "ok",
 * "cancelled" or the text of the failure. A model has to be loaded before a transcription is
 * accepted.
 */
#include "speech/SpeechEngine.h"

#include "SpeechTestSupport.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/ModuleFailureText.h"
#include "foundation/l10n/SystemErrorText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The folder comes from the build. The two paths below are built from this one, so it has to stay
// above them: objects at this level are initialised in the order they are written.
const QString fixtures = QStringLiteral(KAVEL_SPEECH_FIXTURES);
const QString tinyModel = fixtures + QStringLiteral("/tiny-ctc");
const QString spoken = fixtures + QStringLiteral("/ja.wav");

// A file that cannot be opened reads as empty, so a check that looks for text in it fails at that
// check.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Silence of a given length at 16 kHz.
QByteArray silence(std::int64_t frames, int sampleRate = 16000)
{
    // The rate goes into the wave's header and does not change the number of samples: 2400 frames
    // last 0.15 s at the default rate.
    return test::pcm16Wave(sampleRate, 1, std::vector<std::int16_t>(std::size_t(frames), 0));
}

// The test library makes a new object for each test, so every test has a folder of its own and
// file names need not differ between tests. Engines made in a test's body are gone before the
// folder is.
class SpeechEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString file(const QString& name, const QByteArray& bytes)
    {
        // The check is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value. On failure the path is still returned and the test goes on.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    // A copy of the tiny model with some files replaced.
    QString brokenModel(const QString& name, const std::map<QString, QByteArray>& replaced)
    {
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        for (const char* part : {"model.onnx", "tokens.txt"})
            QFile::copy(QDir(tinyModel).filePath(QString::fromUtf8(part)), QDir(folder).filePath(QString::fromUtf8(part)));
        // QFile::copy carries the permissions over, so a copy of a read-only fixture could not be
        // written to. Removing it first lets the new bytes go into a fresh file.
        for (const auto& [part, bytes] : replaced) {
            QFile::remove(QDir(folder).filePath(part));
            EXPECT_TRUE(test::writeFile(QDir(folder).filePath(part), bytes));
        }
        return folder;
    }

    QTemporaryDir dir;
};

TEST_F(SpeechEngineTest, SpeechBecomesWordsAndSilenceNothing)
{
    SpeechEngine engine;
    // A call made too early does not throw here; the refusal arrives through the future like any
    // other outcome.
    EXPECT_EQ(test::speechOutcome(engine.transcribe(spoken, {})), QStringLiteral("The speech model is not loaded."));
    ASSERT_EQ(test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard)), QStringLiteral("ok"));
    EXPECT_TRUE(engine.isLoaded());
    // A loaded engine keeps its model, whatever another load names.
    EXPECT_EQ(test::speechOutcome(engine.load(dir.filePath(QStringLiteral("nothing")), SpeechModelVariant::revised)),
              QStringLiteral("ok"));

    // The future is kept in a variable because both its outcome and its text are needed. The
    // outcome is asserted first, since result() on a failed future would throw.
    QFuture<QString> words = engine.transcribe(spoken, {});
    ASSERT_EQ(test::speechOutcome(words), QStringLiteral("ok"));
    EXPECT_EQ(words.result(), QStringLiteral("ja ja ja"));
    // Stereo at another rate: the channels are averaged and the runtime resamples.
    QFuture<QString> quiet = engine.transcribe(file(QStringLiteral("quiet.wav"),
                                                    test::pcm16Wave(44100, 2, std::vector<std::int16_t>(44100, 0))), {});
    // 44,100 samples in two channels at 44.1 kHz last half a second. That is within the accepted
    // length, so the empty text means that nothing was heard, not that the recording was refused.
    ASSERT_EQ(test::speechOutcome(quiet), QStringLiteral("ok"));
    EXPECT_EQ(quiet.result(), QString());

    EXPECT_EQ(test::speechOutcome(engine.unload()), QStringLiteral("ok"));
    EXPECT_FALSE(engine.isLoaded());
    EXPECT_EQ(test::speechOutcome(engine.transcribe(spoken, {})), QStringLiteral("The speech model is not loaded."));
    // Unloading an engine that holds no model succeeds, so callers need not ask isLoaded first.
    EXPECT_EQ(test::speechOutcome(engine.unload()), QStringLiteral("ok"));
}

TEST_F(SpeechEngineTest, OnlyRecordingsOfAcceptedLengthAreTranscribed)
{
    // One loaded engine serves all the rows, so an accepted recording that follows a refused one
    // also shows that the refusal did no harm.
    SpeechEngine engine;
    ASSERT_EQ(test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard)), QStringLiteral("ok"));
    const QString refused = QStringLiteral("Record between 0.15 and 120 seconds.");
    // At 16 kHz, 2400 frames are 0.15 s and refused while 2560 are 0.16 s and taken, so the lower
    // bound itself is outside. Above, 1,936,000 frames are 121.0 s and taken, a second more than
    // the sentence says, and 1,937,600 are 121.1 s and refused. A rate of 0 gives no length and
    // gets the same sentence. The last row is a RIFF header without any chunk; its size of 12 is
    // given because the literal contains zero bytes, at which QByteArray would otherwise stop.
    const struct {
        const char* name;
        QByteArray wave;
        QString outcome;
    } rows[] = {
        {"0.15 s", silence(2400), refused},
        {"0.16 s", silence(2560), QStringLiteral("ok")},
        {"121.0 s", silence(1'936'000), QStringLiteral("ok")},
        {"121.1 s", silence(1'937'600), refused},
        {"rate 0", silence(16000, 0), refused},
        {"no audio", QByteArray("RIFF\x04\0\0\0WAVE", 12), QStringLiteral("The recording cannot be read as audio.")},
    };
    for (const auto& row : rows) {
        const QString path = file(QString::fromUtf8(row.name) + QStringLiteral(".wav"), row.wave);
        EXPECT_EQ(test::speechOutcome(engine.transcribe(path, {})), row.outcome) << row.name;
    }
    // The sentence compared is exactly 30 characters long; whatever follows it, such as the
    // system's reason, is left unchecked.
    EXPECT_EQ(test::speechOutcome(engine.transcribe(dir.filePath(QStringLiteral("missing.wav")), {})).left(30),
              QStringLiteral("The recording cannot be opened"));
    EXPECT_TRUE(engine.isLoaded());
}

TEST_F(SpeechEngineTest, TheRuntimeReceivesEveryValueAsSet)
{
    const QString log = dir.filePath(QStringLiteral("runtime.log"));
    SpeechEngine::Options options;
    // The debug switch makes the runtime print its configuration, and the diagnostics file is
    // where the test finds that print. Threads are set to 3 to have a number that can be looked
    // for.
    options.debug = true;
    options.threads = 3;
    options.diagnostics = log;
    SpeechEngine engine(options);
    ASSERT_EQ(test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard)), QStringLiteral("ok"));
    const QString printed = QString::fromUtf8(contentOf(log));
    // These are pieces of the runtime's own print, so they depend on its spelling. The comma after
    // "scale=1" keeps a value such as 1.5 from matching.
    for (const QString& expected : QStringList{
             QStringLiteral("sampling_rate=16000"),
             QStringLiteral("feature_dim=80"),
             QStringLiteral("nemo_ctc=OfflineNemoEncDecCtcModelConfig(model=\"") + tinyModel + QStringLiteral("/model.onnx\")"),
             QStringLiteral("tokens=\"") + tinyModel + QStringLiteral("/tokens.txt\""),
             QStringLiteral("num_threads=3"),
             QStringLiteral("debug=True"),
             QStringLiteral("provider=\"cpu\""),
             QStringLiteral("scale=1,"),
             QStringLiteral("decoding_method=\"greedy_search\""),
             QStringLiteral("max_active_paths=4"),
             QStringLiteral("hotwords_score=1.5"),
             QStringLiteral("blank_penalty=0"),
         }) {
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    }

    // A transducer folder hands over its three parts (these are not models: the load fails).
    const QString folder = dir.filePath(QStringLiteral("transducer"));
    QDir().mkpath(folder);
    // Both forms of the encoder are there, and the print has to name the int8 one.
    for (const char* part : {"encoder.int8.onnx", "encoder.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"})
        test::writeFile(QDir(folder).filePath(QString::fromUtf8(part)), "x");
    // The options are the same, so this engine writes to the same log, which is read again below.
    SpeechEngine transducer(options);
    EXPECT_NE(test::speechOutcome(transducer.load(folder, SpeechModelVariant::compact)), QStringLiteral("ok"));
    EXPECT_FALSE(transducer.isLoaded());
    // The configuration is printed before the parts are opened as models, so it can be checked
    // although the load failed.
    const QString second = QString::fromUtf8(contentOf(log));
    EXPECT_TRUE(second.contains(QStringLiteral("OfflineTransducerModelConfig(encoder_filename=\"") + folder
                                + QStringLiteral("/encoder.int8.onnx\", decoder_filename=\"") + folder
                                + QStringLiteral("/decoder.int8.onnx\", joiner_filename=\"") + folder
                                + QStringLiteral("/joiner.int8.onnx\")")))
        << second.toStdString();
}

TEST_F(SpeechEngineTest, ABrokenModelFailsTheLoadAndNotTheProgram)
{
    // An empty map stands for the row that loses its tokens.txt, because a replacement can change
    // a file but not take it away.
    const struct {
        const char* name;
        std::map<QString, QByteArray> replaced;
        QString outcome; // empty: any failure
    } rows[] = {
        {"not a graph", {{QStringLiteral("model.onnx"), "not an onnx file"}}, {}},
        {"tokens without blank", {{QStringLiteral("tokens.txt"), "\u2581ja 0\n"}}, {}},
        {"no tokens", {}, QStringLiteral("The speech model folder holds no model the recognizer knows.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QString folder = brokenModel(QString::fromUtf8(row.name), row.replaced);
        if (row.replaced.empty())
            QFile::remove(QDir(folder).filePath(QStringLiteral("tokens.txt")));
        SpeechEngine engine;
        const QString outcome = test::speechOutcome(engine.load(folder, SpeechModelVariant::standard));
        if (row.outcome.isEmpty()) {
            // The wording is left open where the runtime decides it. The outcome must still be a
            // failure the engine reports as its own, not one that speechOutcome labels "other".
            EXPECT_NE(outcome, QStringLiteral("ok"));
            EXPECT_FALSE(outcome.startsWith(QStringLiteral("other")));
        } else {
            EXPECT_EQ(outcome, row.outcome);
        }
        // A failed load must leave the engine empty: a loaded one answers "ok" to any further
        // load, and the check below would then prove nothing.
        EXPECT_FALSE(engine.isLoaded());
        // The same engine loads a sound model afterwards.
        EXPECT_EQ(test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard)), QStringLiteral("ok"));
    }
}

// The runtime is installed with the program: one that is missing or of another version is a part
// of the program to install again, with the recognizer's words as the detail.
TEST_F(SpeechEngineTest, ARuntimeOfAnotherVersionIsRefused)
{
    const struct {
        QString library;
        QString detail; // how the detail begins
    } rows[] = {
        {QStringLiteral(KAVEL_FAKE_SPEECH_RUNTIME), QStringLiteral("The speech runtime is version 1.13.7, not 1.13.8.")},
        {dir.filePath(QStringLiteral("absent.so")), QStringLiteral("The speech runtime cannot be opened: ")},
    };
    // The detail stays in English in both rounds; only the sentence that moduleFailureText puts
    // around it changes with the language.
    for (AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        const test::ScopedLanguage shown(language);
        for (const auto& row : rows) {
            SpeechEngine::Options options;
            options.runtimeLibrary = row.library;
            SpeechEngine engine(options);
            const QString outcome = test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard));
            // Comparing beginnings works because the detail stands at the end of the sentence, so
            // a shortened detail still gives a true prefix.
            EXPECT_TRUE(outcome.startsWith(moduleFailureText(row.detail))) << outcome.toStdString();
            EXPECT_FALSE(engine.isLoaded());
        }
    }
}

// What the engine refuses and what the recognizer answers reads in the interface language. The
// stand-in recognizer gives the answers its argument lists, by request.
TEST_F(SpeechEngineTest, RefusalsAreInTheInterfaceLanguage)
{
    // The script looks up each request's "op" in the JSON object given as its first argument and
    // sends back what it finds. An operation that is not listed ends the process, which is how a
    // row makes the recognizer stop in the middle. After a transcription request it also reads the
    // audio block, which would otherwise be taken for the next request.
    const QString answering = file(QStringLiteral("answering-worker"), QByteArray(R"(#!/usr/bin/python3
import json, struct, sys
inp, out = sys.stdin.buffer, sys.stdout.buffer
answers = json.loads(sys.argv[1])
def read():
    head = inp.read(4)
    return inp.read(struct.unpack('<I', head)[0]) if len(head) == 4 else None
while True:
    request = read()
    if request is None:
        break
    op = json.loads(request)['op']
    if op == 'transcribe':
        read()
    if op not in answers:
        sys.exit(1)
    body = json.dumps(answers[op]).encode()
    out.write(struct.pack('<I', len(body)) + body)
    out.flush()
)"));
    // A newly written file is not executable and could not be started. setPermissions replaces the
    // whole set, so reading, which the interpreter needs, is named again.
    QFile::setPermissions(answering, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString tooShort = file(QStringLiteral("short.wav"), silence(2400));
    const QString noAudio = file(QStringLiteral("no-audio.wav"), QByteArray("RIFF\x04\0\0\0WAVE", 12));
    // The folder exists but is empty, so the refusal is about its content and not about a path
    // that cannot be found.
    const QString emptyFolder = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(emptyFolder);
    // A member without the outer braces, so that a row can add an answer for "transcribe" before
    // it closes the object.
    const QString loaded = QStringLiteral(R"("load":{"ok":true})");
    // The expected texts are functions because the table is built before a language is chosen; a
    // plain string would stay in the language of that moment. A row without a recording ends with
    // the load.
    const struct {
        const char* name;
        QString worker;
        QString answers;
        QString folder;
        QString recording; // empty: the load's outcome
        std::function<QString()> expected;
    } rows[] = {
        {"no model in the folder", answering, u'{' + loaded + u'}', emptyFolder, {},
         [] { return l10n(u"The speech model folder holds no model the recognizer knows."); }},
        {"no recognizer", dir.filePath(QStringLiteral("absent-worker")), {}, tinyModel, {},
         [] { return moduleFailureText(QStringLiteral("absent-worker: ") + systemErrorText(ENOENT)); }},
        {"recognizer ends at once", QStringLiteral("/bin/true"), {}, tinyModel, {},
         [] { return l10n(u"The speech recognizer stopped while loading the model."); }},
        {"model refused", answering, QStringLiteral(R"({"load":{"error":"model"}})"), tinyModel, {},
         [] { return l10n(u"The speech model cannot be loaded."); }},
        {"runtime refused", answering,
         QStringLiteral(R"({"load":{"error":"runtime","detail":"The speech runtime has no version."}})"), tinyModel, {},
         [] { return moduleFailureText(QStringLiteral("The speech runtime has no version.")); }},
        {"a refusal of another kind", answering, QStringLiteral(R"({"load":{"error":"later"}})"), tinyModel, {},
         [] { return l10n(u"The speech model cannot be loaded."); }},
        {"too short", answering, u'{' + loaded + u'}', tinyModel, tooShort,
         [] { return l10n(u"Record between 0.15 and 120 seconds."); }},
        {"not audio", answering, u'{' + loaded + u'}', tinyModel, noAudio,
         [] { return l10n(u"The recording cannot be read as audio."); }},
        {"audio refused", answering, u'{' + loaded + QStringLiteral(R"(,"transcribe":{"error":"audio"}})"), tinyModel, spoken,
         [] { return l10n(u"The speech recognizer cannot take audio."); }},
        {"no result", answering, u'{' + loaded + QStringLiteral(R"(,"transcribe":{"error":"result"}})"), tinyModel, spoken,
         [] { return l10n(u"The speech recognizer gave no result."); }},
        {"recognizer ends", answering, u'{' + loaded + u'}', tinyModel, spoken,
         [] { return l10n(u"The speech recognizer stopped unexpectedly."); }},
    };
    // The other tests compare with the English sentences as literals, so the translated ones are
    // tried here.
    for (AppLanguage language : {AppLanguage::de, AppLanguage::fr}) {
        const test::ScopedLanguage shown(language);
        SpeechEngine idle;
        EXPECT_EQ(test::speechOutcome(idle.transcribe(spoken, {})), l10n(u"The speech model is not loaded."));
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            SpeechEngine::Options options;
            options.worker = row.worker;
            // The engine hands this option to the recognizer as its first argument, where the
            // script expects its answers.
            options.runtimeLibrary = row.answers;
            SpeechEngine engine(options);
            const QString load = test::speechOutcome(engine.load(row.folder, SpeechModelVariant::standard));
            if (row.recording.isEmpty()) {
                EXPECT_EQ(load, row.expected());
                continue;
            }
            // From here on the load has to succeed, or the transcription would be refused for want
            // of a model and the row's own reason would not be seen.
            ASSERT_EQ(load, QStringLiteral("ok"));
            EXPECT_EQ(test::speechOutcome(engine.transcribe(row.recording, {})), row.expected());
        }
    }
}

// The script's answer starts with octal 013, which is 11, the length of {"ok":true}, followed by
// three zero bytes to fill the four-byte length.
TEST_F(SpeechEngineTest, ARecognizerThatDiesFailsTheWaitingCall)
{
    // Answers the load without reading it and ends at once: its answer must still be taken,
    // and the transcription that follows fails.
    const QString worker = file(QStringLiteral("dying-worker"), "#!/bin/sh\nprintf '\\013\\000\\000\\000{\"ok\":true}'\nexit 0\n");
    QFile::setPermissions(worker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SpeechEngine::Options options;
    options.worker = worker;
    SpeechEngine engine(options);
    // The process may already be gone when its answer is read, and the load still counts as done.
    ASSERT_EQ(test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard)), QStringLiteral("ok"));
    EXPECT_EQ(test::speechOutcome(engine.transcribe(spoken, {})), QStringLiteral("The speech recognizer stopped unexpectedly."));
    // Losing the process also loses the model, so the engine has to be loaded again before it can
    // transcribe.
    EXPECT_FALSE(engine.isLoaded());

    // This program ends without a word, so here it is the load that fails, with a sentence of its
    // own.
    options.worker = QStringLiteral("/bin/true");
    SpeechEngine silent(options);
    EXPECT_EQ(test::speechOutcome(silent.load(tinyModel, SpeechModelVariant::standard)),
              QStringLiteral("The speech recognizer stopped while loading the model."));
}

TEST_F(SpeechEngineTest, ACancelledTranscriptionKeepsTheModelForTheNext)
{
    SpeechEngine engine;
    ASSERT_EQ(test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard)), QStringLiteral("ok"));
    // Cancelled before the call is made, so the transcription is given up although a model is
    // ready and the recording is good.
    CancellationToken before;
    before.cancel();
    EXPECT_EQ(test::speechOutcome(engine.transcribe(spoken, before)), QStringLiteral("cancelled"));
    // The right words show that nothing of the cancelled call is left in the way of the next one.
    QFuture<QString> next = engine.transcribe(spoken, {});
    ASSERT_EQ(test::speechOutcome(next), QStringLiteral("ok"));
    EXPECT_EQ(next.result(), QStringLiteral("ja ja ja"));
}

TEST_F(SpeechEngineTest, TheLateAnswerOfACancelledTranscriptionIsDropped)
{
    // A recognizer that notes each transcription it takes, holds its first answer until told, and
    // numbers its answers.
    const QString started = dir.filePath(QStringLiteral("started"));
    const QString release = dir.filePath(QStringLiteral("release"));
    // The script appends to "started" once it has read the audio, then looks every 10 ms for
    // "release" before it gives its first answer. Later answers are not held. The blanks around
    // the text are there for the engine to trim.
    const QString worker = file(QStringLiteral("slow-worker"), QByteArray(R"(#!/usr/bin/python3
import json, os, struct, sys, time
inp, out = sys.stdin.buffer, sys.stdout.buffer
def read():
    head = inp.read(4)
    return inp.read(struct.unpack('<I', head)[0]) if len(head) == 4 else None
def write(value):
    body = json.dumps(value).encode()
    out.write(struct.pack('<I', len(body)) + body)
    out.flush()
count = 0
while True:
    request = read()
    if request is None:
        break
    if json.loads(request)['op'] == 'load':
        write({'ok': True})
        continue
    read()
    count += 1
    open(sys.argv[1] + '/started', 'a').write('x')
    while count == 1 and not os.path.exists(sys.argv[1] + '/release'):
        time.sleep(0.01)
    write({'text': ' answer %d ' % count})
)"));
    QFile::setPermissions(worker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SpeechEngine::Options options;
    options.worker = worker;
    // The fake takes its folder where the runtime library would be.
    options.runtimeLibrary = dir.path();
    SpeechEngine engine(options);
    ASSERT_EQ(test::speechOutcome(engine.load(tinyModel, SpeechModelVariant::standard)), QStringLiteral("ok"));

    CancellationToken during;
    QFuture<QString> first = engine.transcribe(spoken, during);
    // Without this wait the cancellation could come before the recognizer has the request, which
    // is the case the test above covers.
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(started); }));
    during.cancel();
    // The release file does not exist yet, so the recognizer is still holding its answer: the
    // cancelled future ends without waiting for it.
    EXPECT_EQ(test::speechOutcome(first), QStringLiteral("cancelled"));
    EXPECT_TRUE(engine.isLoaded());

    // Asked for before the release, so that the old answer arrives while this call is waiting and
    // could be mistaken for its own.
    QFuture<QString> second = engine.transcribe(spoken, {});
    ASSERT_TRUE(test::writeFile(release, "go"));
    ASSERT_EQ(test::speechOutcome(second), QStringLiteral("ok"));
    // "answer 1" here would mean that the late answer was handed to the wrong call.
    EXPECT_EQ(second.result(), QStringLiteral("answer 2"));
}

TEST(SpeechEngineFiles, TheFolderDecidesBetweenTransducerAndCtc)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // One byte is enough, because the choice is made by file names and the content is not looked
    // at.
    const auto touch = [&](const char* name) { test::writeFile(folder.filePath(QString::fromUtf8(name)), "x"); };
    // An empty folder is refused by an exception thrown directly, as modelFiles returns no future.
    EXPECT_THROW(SpeechEngine::modelFiles(dir.path()), SpeechError);
    touch("tokens.txt");
    touch("model.fp16.onnx");
    EXPECT_EQ(SpeechEngine::modelFiles(dir.path()),
              (SpeechEngine::ModelFiles{folder.filePath(QStringLiteral("tokens.txt")), folder.filePath(QStringLiteral("model.fp16.onnx")),
                                        {}, {}, {}}));
    // Encoder and decoder without a joiner do not make a transducer, so the single model file is
    // still chosen.
    touch("encoder.onnx");
    touch("encoder.int8.onnx");
    touch("decoder.onnx");
    EXPECT_FALSE(SpeechEngine::modelFiles(dir.path()).isTransducer());
    // The joiner completes the three parts. They now win over model.fp16.onnx, which is still in
    // the folder, and the int8 encoder wins over the plain one.
    touch("joiner.onnx");
    const SpeechEngine::ModelFiles files = SpeechEngine::modelFiles(dir.path());
    EXPECT_EQ(files.encoder, folder.filePath(QStringLiteral("encoder.int8.onnx")));
    EXPECT_EQ(files.decoder, folder.filePath(QStringLiteral("decoder.onnx")));
    EXPECT_EQ(files.joiner, folder.filePath(QStringLiteral("joiner.onnx")));
    // The two kinds exclude each other in the result: a transducer names no single model file.
    EXPECT_TRUE(files.model.isEmpty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
