#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace kavel {

// One ICU regular expression, compiled once. The entry assistant's patterns are constants in
// ICU syntax (Unicode-aware \b, \d and \s); one that does not compile stops the process.
class AIEntryPattern {
public:
    struct Match {
        // UTF-16 range of the whole match and of each group; an unmatched group is -1, -1.
        qsizetype start = 0;
        qsizetype end = 0;
        std::vector<std::pair<qsizetype, qsizetype>> groups;

        qsizetype length() const { return end - start; }
    };

    explicit AIEntryPattern(const QString& source);
    ~AIEntryPattern();
    AIEntryPattern(const AIEntryPattern&) = delete;
    AIEntryPattern& operator=(const AIEntryPattern&) = delete;

    // Every match, left to right, without overlaps.
    std::vector<Match> findAll(QStringView text) const;
    std::optional<Match> findFirst(QStringView text) const;
    bool matches(QStringView text) const { return findFirst(text).has_value(); }
    // Every match replaced by `replacement`, in which $1 ... name the groups.
    QString replaceAll(QStringView text, const QString& replacement) const;

private:
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace kavel
