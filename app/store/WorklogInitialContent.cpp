/*
 * Turns the initial content into a fixed word and back; reading compares with toText() of each
 * listed value, so a text that matches none exactly gives nullopt.
 */
#include "store/WorklogInitialContent.h"

namespace kavel {

QString toText(WorklogInitialContent content)
{
    switch (content) {
    case WorklogInitialContent::empty: return QStringLiteral("empty");
    case WorklogInitialContent::sample: return QStringLiteral("sample");
    }
    return {};
}

std::optional<WorklogInitialContent> worklogInitialContentFromText(QStringView text)
{
    for (WorklogInitialContent content : allWorklogInitialContents) {
        if (text == toText(content))
            return content;
    }
    return std::nullopt;
}

} // namespace kavel
