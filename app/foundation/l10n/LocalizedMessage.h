#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kavel {

// A catalogue key (the source text, "%@" where a value goes) and the texts of its values.
struct LocalizedMessage {
    QString key;
    QStringList values;

    LocalizedMessage() = default;
    LocalizedMessage(QString k, QStringList v = {}) : key(std::move(k)), values(std::move(v)) {}

    // Assembles a message piece by piece: literal pieces go into the key, each value adds
    // "%@" to the key and its text to the values.
    class Builder {
    public:
        Builder& literal(QStringView piece);
        Builder& value(const QString& text);
        Builder& value(std::int64_t number);
        Builder& value(int number) { return value(std::int64_t(number)); }
        LocalizedMessage build() const { return {m_key, m_values}; }

    private:
        QString m_key;
        QStringList m_values;
    };

    friend bool operator==(const LocalizedMessage&, const LocalizedMessage&) = default;
};

} // namespace kavel
