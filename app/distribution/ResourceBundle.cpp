#include "distribution/ResourceBundle.h"

#include <QDir>
#include <QFileInfo>

namespace kavel {

ResourceBundle ResourceBundle::main()
{
    return ResourceBundle(QStringLiteral(":/bundle"));
}

QString ResourceBundle::path(const QString& name, const QString& extension, const QString& subdirectory) const
{
    // No root (a text from elsewhere): nothing to look up, not the file system's root.
    if (name.isEmpty() || m_root.isEmpty())
        return {};
    QString relative = extension.isEmpty() ? name : name + u'.' + extension;
    if (!subdirectory.isEmpty())
        relative = subdirectory + u'/' + relative;
    const QString cleaned = QDir::cleanPath(relative);
    if (cleaned.startsWith(u'/') || cleaned == u".." || cleaned.startsWith(QStringLiteral("../")))
        return {};
    const QString full = m_root + u'/' + cleaned;
    return QFileInfo(full).isFile() ? full : QString();
}

} // namespace kavel
