#pragma once

#include <QString>

namespace kavel {

// Where the shipped documents and the images they name are found: the program's resources
// (":/bundle") or, for tests, any folder.
class ResourceBundle {
public:
    explicit ResourceBundle(QString root) : m_root(std::move(root)) {}
    static ResourceBundle main();

    const QString& root() const { return m_root; }
    // The path of an existing file "<subdirectory>/<name>.<extension>" below the root, else empty.
    // An empty extension or subdirectory is left out; no lookup leaves the root.
    QString path(const QString& name, const QString& extension, const QString& subdirectory = {}) const;

    friend bool operator==(const ResourceBundle&, const ResourceBundle&) = default;

private:
    QString m_root;
};

} // namespace kavel
