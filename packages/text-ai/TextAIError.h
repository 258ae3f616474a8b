#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kavel {

// The error both text engines raise and the AI features show. A message is worded in the interface
// language when it is raised and shown as it stands; the two limits are worded when they are shown.
class TextAIError : public std::exception {
public:
    enum class Kind { message, contextTooLong, outputLimit, network };

    static TextAIError message(QString text) { return TextAIError(Kind::message, std::move(text)); }
    static TextAIError contextTooLong() { return TextAIError(Kind::contextTooLong, {}); }
    static TextAIError outputLimit() { return TextAIError(Kind::outputLimit, {}); }
    // A download the network broke off or refused; the text is the network's own, which an
    // application may show as the detail of a failure in its own words.
    static TextAIError network(QString detail) { return TextAIError(Kind::network, std::move(detail)); }

    Kind kind() const { return m_kind; }
    // The carried text of a `message` or `network` error; empty for the other kinds.
    const QString& text() const { return m_text; }
    QString description() const;
    const char* what() const noexcept override { return m_utf8.c_str(); }

    friend bool operator==(const TextAIError& a, const TextAIError& b)
    {
        return a.m_kind == b.m_kind && a.m_text == b.m_text;
    }

private:
    TextAIError(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
    std::string m_utf8;
};

// A request ended because its caller cancelled it. Raised by the engines and the model store in
// place of any answer.
class TextAICancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

} // namespace kavel
