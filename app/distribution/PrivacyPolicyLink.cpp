#include "distribution/PrivacyPolicyLink.h"

#include "ui/controls/TokenLabel.h"
#include "ui/palette/Palette.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace kavel {

namespace {
class LinkClicks final : public QObject {
public:
    LinkClicks(QLabel* label, QString host, LinkOpener opener)
        : QObject(label), m_host(std::move(host)), m_opener(std::move(opener))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && !m_host.isEmpty()
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_opener(privacyPolicyUrl(m_host));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_host;
    LinkOpener m_opener;
};
} // namespace

QUrl privacyPolicyUrl(const QString& host)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(QStringLiteral("/privacy.html"));
    return url;
}

QLabel* privacyPolicyLink(QWidget* parent, const QString& host, LinkOpener opener, double size)
{
    QLabel* link = tokenLabel(parent, size, QFont::Normal, Palette::kavelDeep, QStringLiteral("privacyPolicyLink"));
    link->setText(QStringLiteral("Privacy policy"));
    link->setEnabled(!host.isEmpty());
    link->setCursor(host.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (!opener)
        opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    new LinkClicks(link, host, std::move(opener));
    return link;
}

} // namespace kavel
