#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kavel {

// The one error of the speech package, the microphone and the dictation engine: a text that is
// shown as it stands. Whoever raises it chooses the text and words it in the interface language.
class SpeechError : public std::exception {
public:
    static SpeechError message(QString text) { return SpeechError(std::move(text)); }

    const QString& text() const { return m_text; }
    QString description() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

    friend bool operator==(const SpeechError& a, const SpeechError& b) { return a.m_text == b.m_text; }

private:
    explicit SpeechError(QString text) : m_text(std::move(text)), m_utf8(m_text.toStdString()) {}

    QString m_text;
    std::string m_utf8;
};

// A speech operation ended because its caller cancelled it; it carries no message.
class SpeechCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The operation was cancelled."; }
};

} // namespace kavel
