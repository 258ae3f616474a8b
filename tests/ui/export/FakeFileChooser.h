#pragma once

#include "ui/export/FileChooser.h"

#include <vector>

namespace kavel::test {

// Answers the file panels with a path the test chose (none: cancelled) and records the questions.
class FakeFileChooser final : public FileChooser {
public:
    struct Question {
        QString text; // suggested name or message
        QStringList types; // MIME type or extensions
    };

    std::optional<QString> chooseSaveFile(const QString& suggestedName, const QString& contentType) override
    {
        saves.push_back({suggestedName, {contentType}});
        return answer;
    }
    std::optional<QString> chooseOpenFile(const QString& message, const QStringList& extensions) override
    {
        opens.push_back({message, extensions});
        return answer;
    }

    std::optional<QString> answer;
    std::vector<Question> saves;
    std::vector<Question> opens;
};

} // namespace kavel::test
