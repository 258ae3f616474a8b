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

// QFileDialog in the light look, over `parent`.
class FileDialogChooser final : public FileChooser {
public:
    explicit FileDialogChooser(QWidget* parent = nullptr) : m_parent(parent) {}
    std::optional<QString> chooseSaveFile(const QString& suggestedName, const QString& contentType) override;
    std::optional<QString> chooseOpenFile(const QString& message, const QStringList& extensions) override;

private:
    QWidget* m_parent;
};

} // namespace kavel
