// The program's own documents and packages: the roadmap window with the shipped documents from
// building it to its first paint, reading a 200 KB document into blocks, and checking the
// signature of a 100 MiB package as the update window does before the package gets its name.
#include "BenchmarkRun.h"
#include "distribution/Ed25519Signature.h"
#include "distribution/MarkdownDocument.h"
#include "shell/RoadmapWindowController.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace kavel {
namespace {

void RoadmapWindowToFirstPaint(benchmark::State& state)
{
    std::size_t sections = 0;
    for (auto _ : state) {
        auto controller = std::make_unique<RoadmapWindowController>([] { return true; });
        controller->show();
        QWidget* window = controller->window();
        // What the first frame waits for: the layout the show asked for, then the painting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QImage image(window->size() * window->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(window->devicePixelRatioF());
        QPainter painter(&image);
        window->render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        sections = controller->view()->document().sections().size();
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["sections"] = double(sections);
}
BENCHMARK(RoadmapWindowToFirstPaint)->Unit(benchmark::kMillisecond);

// A document in the roadmap's grammar: sections of headings, paragraphs over two lines, bullets,
// quotes, images and dividers, until it holds `bytes` bytes of UTF-8.
QString documentOf(qsizetype bytes)
{
    QString text = QStringLiteral("# Roadmap\n\nWhat comes next, and when.\n\n");
    for (int i = 0; text.toUtf8().size() < bytes; ++i) {
        text += QStringLiteral("## Section %1 with *emphasis*\n\n").arg(i);
        text += QStringLiteral("![Icon](sf-symbol:leaf)\n");
        text += QStringLiteral("A paragraph about the plan for this part of the program, long enough to wrap,\n"
                               "continued on a second line with **strong** words and `code`.\n\n");
        for (int b = 0; b < 4; ++b)
            text += QStringLiteral("- A bullet point number %1 that says what changes\n").arg(b);
        text += QStringLiteral("> A quote from the people who asked for it.\n");
        text += QStringLiteral("### A smaller heading\n\nÄußerst schön: ünïcödé text, too.\n\n");
        if (i % 10 == 9)
            text += QStringLiteral("---\n");
    }
    text += QStringLiteral("---\nA note on timing.\n");
    return text;
}

void ParseDocument(benchmark::State& state)
{
    const QString text = documentOf(state.range(0));
    std::size_t blocks = 0;
    for (auto _ : state) {
        const MarkdownDocument document = MarkdownDocument::fromText(text);
        blocks = document.blocks().size();
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["blocks"] = double(blocks);
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(ParseDocument)->Arg(200 * 1024)->Unit(benchmark::kMillisecond);

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

void VerifyPackage(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KavelWorklog_0.2.0_amd64.deb"));
    QByteArray package(qsizetype(state.range(0)), '\0');
    for (qsizetype i = 0; i < package.size(); ++i)
        package[i] = char((i * 2654435761u) >> 24);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
        throw std::runtime_error("the package could not be written");
    file.close();

    const Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    QByteArray publicKey(32, '\0');
    std::size_t keySize = 32;
    EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(publicKey.data()), &keySize);
    QByteArray signature(64, '\0');
    std::size_t signatureSize = 64;
    const Context context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &signatureSize,
                          reinterpret_cast<const unsigned char*>(package.constData()), std::size_t(package.size()))
               != 1)
        throw std::runtime_error("the package could not be signed");
    package.clear();

    bool valid = false;
    for (auto _ : state) {
        valid = verifyEd25519File(publicKey, signature, path);
        benchmark::DoNotOptimize(valid);
    }
    if (!valid)
        state.SkipWithError("the signature did not verify");
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(VerifyPackage)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return kavel::runBenchmarks(argc, argv);
}
