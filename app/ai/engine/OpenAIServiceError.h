#pragma once

#include <QString>

#include <exception>

namespace kavel {

// The errors of the cloud side: the key store, the request and its answer. `description()` is
// the user's message in the interface language; it never carries the key or the service's text.
class OpenAIServiceError : public std::exception {
public:
    enum class Case { keychain, http, missingKey, invalidKey, connection, timeout, invalidResponse, inputLimit };

    // `status`: the key store's error code, which no message shows.
    static OpenAIServiceError keychain(int status) { return {Case::keychain, status}; }
    // An answer outside 200 to 299, with its HTTP status.
    static OpenAIServiceError http(int status) { return {Case::http, status}; }
    static OpenAIServiceError missingKey() { return {Case::missingKey, 0}; }
    static OpenAIServiceError invalidKey() { return {Case::invalidKey, 0}; }
    static OpenAIServiceError connection() { return {Case::connection, 0}; }
    // The request was sent, and the service gave no answer within the request's time.
    static OpenAIServiceError timeout() { return {Case::timeout, 0}; }
    static OpenAIServiceError invalidResponse() { return {Case::invalidResponse, 0}; }
    static OpenAIServiceError inputLimit() { return {Case::inputLimit, 0}; }

    Case errorCase() const { return m_case; }
    // The key store's code for `keychain`, the HTTP status for `http`, else 0.
    int code() const { return m_code; }
    QString description() const;
    const char* what() const noexcept override;

    // Written out: a defaulted one would compare the std::exception base, which has no operator.
    friend bool operator==(const OpenAIServiceError& a, const OpenAIServiceError& b)
    {
        return a.m_case == b.m_case && a.m_code == b.m_code;
    }

private:
    OpenAIServiceError(Case c, int code) : m_case(c), m_code(code) {}

    Case m_case;
    int m_code;
};

} // namespace kavel
