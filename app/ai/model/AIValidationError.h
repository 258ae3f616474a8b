#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kavel {

// A model answer that cannot be used, or AI proposals that cannot be applied. The message is
// shown as it is and fed back to the model as the retry's feedback.
class AIValidationError : public std::exception {
public:
    static AIValidationError message(QString text) { return AIValidationError(std::move(text)); }

    const QString& text() const { return m_text; }
    QString description() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

    friend bool operator==(const AIValidationError& a, const AIValidationError& b) { return a.m_text == b.m_text; }

private:
    explicit AIValidationError(QString text) : m_text(std::move(text)), m_utf8(m_text.toStdString()) {}

    QString m_text;
    std::string m_utf8;
};

} // namespace kavel
