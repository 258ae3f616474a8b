// The controller's local path through the real on-device engine and the real model store, on a
// one-layer model the test writes and a descriptor of its own that lists it.
#include "ai/engine/LocalAIController.h"

#include "ai/engine/AIErrorText.h"
#include "ai/engine/StoreModelFiles.h"
#include "ai/support/AIFakes.h"
#include "support/TestSupport.h"
#include "text-ai/TextEngine.h"
#include "text-ai/TextModelFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace kavel::test;

TEST(LocalAIControllerOnDevice, ARequestVerifiesLoadsAnswersAndADamagedFileStopsIt)
{
    const QString model =
        writeTextModel(QStringLiteral("greeting"), {{{"ĠHello", 2.0f}, {"Ġworld", 1.8f}, {"<|im_end|>", 1.0f}}});
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ControllerRig rig;
    rig.model = installTextModel(root.path(), model);
    LocalAIController::Parts parts = rig.parts(rig.defaults, rig.gate, TextAIProvider::local);
    auto engine = std::make_shared<TextEngine>(0.0f, 0.8f, 20, 1.5f, QStringLiteral("greeting.gguf"), 1);
    parts.engine = engine;
    parts.requiresModel = true;
    parts.models = std::make_shared<StoreModelFiles>(ModelStore(root.path()));
    LocalAIController controller(std::move(parts));
    ASSERT_TRUE(settled(controller.refresh()));
    ASSERT_TRUE(controller.ready());

    const auto ask = [&controller] {
        return controller.withEngine<QString>([](LocalTextAIService& e, const CancellationToken& c) {
            return e.generate(QStringLiteral("Sag hallo."), QStringLiteral("Bitte."), 2048, c);
        });
    };
    const QFuture<QString> answer = ask();
    ASSERT_EQ(failed(answer), nullptr) << aiErrorText(failureOf(answer)).toStdString();
    EXPECT_EQ(answer.result(), QStringLiteral(" Hello world"));
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(rig.gate.owner(), std::nullopt);

    // One byte changed, the size the same: the check refuses the model before it is loaded.
    QFile file(QDir(QDir(root.path()).filePath(rig.model.folderName())).filePath(QStringLiteral("greeting.gguf")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() - 1));
    const char last = file.peek(1).at(0);
    file.write(QByteArray(1, char(last ^ 0x5A)));
    file.close();
    const std::exception_ptr damaged = failed(ask());
    EXPECT_TRUE(throws<TextAIError>(damaged));
    EXPECT_FALSE(controller.busy());
    EXPECT_EQ(rig.gate.owner(), std::nullopt);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
