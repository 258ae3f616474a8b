/*
 * Builds a simple window content whose banner shows the store's persistence error and hides when
 * there is none.
 */
#include "shell/ContentFactory.h"

#include "store/WorklogStore.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace kavel {

QWidget* makePlaceholderContent(const std::shared_ptr<WorklogStore>& store, const QString& windowTitle)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setAccessibleName(windowTitle);
    auto* layout = new QVBoxLayout(content);
    auto* banner = new QLabel(content);
    banner->setObjectName(QStringLiteral("persistenceErrorBanner"));
    banner->setWordWrap(true);
    layout->addWidget(banner);
    layout->addStretch();
    // The connection keeps its lambda as long as the store lives, so a shared pointer in it would
    // keep the store alive through itself.
    const std::weak_ptr<WorklogStore> weak = store;
    const auto update = [weak, banner] {
        if (auto s = weak.lock()) {
            banner->setText(s->persistenceErrorMessage().value_or(QString()));
            banner->setVisible(s->persistenceErrorMessage().has_value());
        }
    };
    // The signal reports later changes, so an error already present has to be read here.
    update();
    // With the banner as context, the connection ends when the banner is destroyed.
    QObject::connect(store.get(), &WorklogStore::changed, banner, [update](WorklogStore::Property p) {
        if (p == WorklogStore::Property::persistenceErrorMessage)
            update();
    });
    return content;
}

} // namespace kavel
