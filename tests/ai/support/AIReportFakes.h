#pragma once

// A save panel and a close alert of the AI report that the test answers.
#include "ai/report/AIReportClosePrompt.h"
#include "ui/export/FileChooser.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kavel::test {

// Answers every save panel with `answer` (none: cancelled) and notes what it was asked for.
class ScriptedChooser final : public FileChooser {
public:
    std::optional<QString> answer;
    QStringList asked;
    // Runs while the panel would be up (the user taking time over it).
    std::function<void()> whileAsking;

    std::optional<QString> chooseSaveFile(const QString& suggestedName, const QString& contentType) override
    {
        asked << suggestedName + u' ' + contentType;
        if (whileAsking)
            whileAsking();
        return answer;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QStringList&) override { return std::nullopt; }
};

// Answers the close alert with `answer` and notes whether each question offered the export.
class ScriptedPrompt final : public AIReportClosePrompt {
public:
    explicit ScriptedPrompt(Answer a) : answer(a) {}
    Answer answer;
    std::vector<bool> asked;

    Answer ask(bool offerExport) override
    {
        asked.push_back(offerExport);
        return answer;
    }
};

} // namespace kavel::test
