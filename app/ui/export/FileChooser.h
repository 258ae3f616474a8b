#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kavel {

// The platform's file panels, behind an interface so that tests answer them. Both block in a
// modal panel until the user answers; none means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // One suggested name, one allowed MIME type.
    virtual std::optional<QString> chooseSaveFile(const QString& suggestedName, const QString& contentType) = 0;
    // One existing file with one of the extensions; no folders, no multiple selection.
    virtual std::optional<QString> chooseOpenFile(const QString& message, const QStringList& extensions) = 0;
};

// QFileDialog in the light look, over `parent`, opening in `folder`: the user's documents folder
// unless the caller names another, never the process's working folder.
class FileDialogChooser final : public FileChooser {
public:
    explicit FileDialogChooser(QWidget* parent = nullptr, QString folder = documentsFolder())
        : m_parent(parent), m_folder(std::move(folder))
    {
    }
    std::optional<QString> chooseSaveFile(const QString& suggestedName, const QString& contentType) override;
    std::optional<QString> chooseOpenFile(const QString& message, const QStringList& extensions) override;

    // The save panel's file type for a content type we export, in the interface language; none
    // for another type, which the panel names itself.
    static std::optional<QString> saveFilter(const QString& contentType);
    // The user's documents folder, or the home folder while there is none.
    static QString documentsFolder();

private:
    QWidget* m_parent;
    QString m_folder;
};

} // namespace kavel
