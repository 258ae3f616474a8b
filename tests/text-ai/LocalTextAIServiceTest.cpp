#include "text-ai/LocalTextAIService.h"

#include "text-ai/TextAIError.h"
#include "foundation/l10n/AppLocalization.h"
#include "support/TestSupport.h"

#include <QFuture>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// An engine with only the free-form answer: it echoes its arguments, or fails for an empty input.
class EchoService final : public LocalTextAIService {
public:
    QFuture<void> load(const QUrl&, const CancellationToken&) override { return QtFuture::makeReadyFuture(); }
    QFuture<QString> generate(const QString& prompt, const QString& input, int maximumTokens,
                              const CancellationToken& cancellation) override
    {
        if (input.isEmpty())
            return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(TextAIError::outputLimit()));
        const QString echo = prompt + u'|' + input + u'|' + QString::number(maximumTokens) + u'|'
                             + (cancellation.isCancelled() ? u'c' : u'-');
        return QtFuture::makeReadyFuture(echo);
    }
    QFuture<int> tokenCount(const QString&, const QString&) override { return QtFuture::makeReadyFuture(0); }
    QFuture<void> unload() override { return QtFuture::makeReadyFuture(); }
};

TEST(LocalTextAIService, EntriesFallBackToTheFreeFormAnswer)
{
    EchoService service;
    CancellationToken token;
    token.cancel();
    EXPECT_EQ(service.generateEntries(QStringLiteral("p"), QStringLiteral("i"), 2048, token).result(),
              QStringLiteral("p|i|2048|c"));
    QFuture<QString> failing = service.generateEntries(QStringLiteral("p"), QString(), 7, CancellationToken());
    try {
        failing.result();
        ADD_FAILURE() << "no error";
    } catch (const TextAIError& error) {
        EXPECT_EQ(error, TextAIError::outputLimit());
    }
}

// A message is shown as it was made; the two limits are worded in the language shown at the time.
TEST(TextAIError, DescriptionsAreTheCarriedTextOrTheLimitsInTheInterfaceLanguage)
{
    EXPECT_EQ(TextAIError::message(QStringLiteral("Exactly this.")).description(), QStringLiteral("Exactly this."));
    EXPECT_EQ(TextAIError::contextTooLong().description(),
              QStringLiteral("The selected text and prompt exceed the local context limit. Select a smaller section."));
    EXPECT_EQ(TextAIError::outputLimit().description(),
              QStringLiteral("The answer reached the output limit. Use a shorter request; no changes were applied."));
    const TextAIError tooLong = TextAIError::contextTooLong();
    for (AppLanguage language : {AppLanguage::de, AppLanguage::pl}) {
        const test::ScopedLanguage shown(language);
        EXPECT_EQ(tooLong.description(),
                  l10n(u"The selected text and prompt exceed the local context limit. Select a smaller section."));
        EXPECT_EQ(TextAIError::outputLimit().description(),
                  l10n(u"The answer reached the output limit. Use a shorter request; no changes were applied."));
    }
    EXPECT_STREQ(TextAIError::message(QStringLiteral("Ä")).what(), "Ä");
    EXPECT_NE(TextAIError::message(QString()), TextAIError::outputLimit());
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
