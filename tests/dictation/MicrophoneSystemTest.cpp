#include "dictation/microphone/MicrophoneSystem.h"

#include "dictation/microphone/MicrophoneRecording.h"
#include "foundation/core/ProgramModule.h"
#include "foundation/l10n/AppLocalization.h"
#include "speech/SpeechError.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// The failure of a recorder stopped before it started, as the module words it.
QString stoppedUnstarted(MicrophoneSystem& system)
{
    QFuture<void> stopped = system.recorder()->stop();
    if (!QTest::qWaitFor([&] { return stopped.isFinished(); }, 20000))
        return QStringLiteral("pending");
    try {
        stopped.waitForFinished();
        return QStringLiteral("ok");
    } catch (const SpeechError& error) {
        return error.description();
    }
}

// The program's audio is a module of its own that it opens as the program does, and the module
// speaks the program's interface language, also after the language changed.
TEST(MicrophoneSystem, TheAudioModuleOpensFromTheBuildTreeAndSpeaksTheProgramsLanguage)
{
    const QString path = ProgramModule::path(QString::fromLatin1(MicrophoneSystem::moduleName));
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    MicrophoneSystem* system = MicrophoneSystem::shared();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(MicrophoneSystem::shared(), system);
    const char16_t* noAudio = u"Vom Mikrofon kommen keine Audiodaten. Prüfe die Eingabequelle und starte erneut.";
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::fr}) {
        test::ScopedLanguage scoped(language);
        EXPECT_EQ(stoppedUnstarted(*system), l10n(noAudio)) << toText(language).toStdString();
    }
}

TEST(MicrophoneSystem, AModuleThatIsMissingOpensAsNothingAndSaysWhy)
{
    QString error;
    EXPECT_EQ(ProgramModule::entry(QStringLiteral("kavelworklog-none"), "kavelNothing", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_EQ(ProgramModule::entry(QString::fromLatin1(MicrophoneSystem::moduleName), "kavelNothing", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
