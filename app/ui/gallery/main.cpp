// The control gallery: shows the shared controls in both looks. With "--screenshot <folder>" it
// writes light.png and dark.png there and quits. "--language <code>" picks the language.
#include "ui/appearance/AppAppearance.h"
#include "ui/appearance/WidgetApplicationAppearance.h"
#include "ui/gallery/UiGallery.h"
#include "foundation/l10n/AppLocalization.h"

#include <QApplication>
#include <QDir>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A developer's tool: the language comes from the command line only and nothing is stored.
    kavel::AppLocalization::installShared(std::make_unique<kavel::AppLocalization>(nullptr, app.arguments()));
    kavel::WidgetApplicationAppearance application(nullptr);
    kavel::AppAppearance appearance(nullptr, nullptr, nullptr, nullptr, true, {&application, nullptr, nullptr, {}});

    kavel::UiGallery gallery;
    gallery.show();

    const QStringList args = app.arguments();
    const qsizetype option = args.indexOf(QStringLiteral("--screenshot"));
    if (option >= 0 && option + 1 < args.size()) {
        const QDir folder(args.at(option + 1));
        if (!folder.mkpath(QStringLiteral(".")))
            return 1;
        // Let the layouts settle (scroll bars, deferred geometry) before taking the pictures.
        QCoreApplication::processEvents();
        bool ok = true;
        for (kavel::AppearanceLook look : {kavel::AppearanceLook::light, kavel::AppearanceLook::dark})
            ok = gallery.pane(look)->grab().save(folder.filePath(kavel::toText(look) + QStringLiteral(".png"))) && ok;
        return ok ? 0 : 1;
    }
    return app.exec();
}
