#pragma once

#include "domain/references/ReferenceKind.h"

#include <QString>

#include <cstddef>

namespace kavel {

// A project or person named inline in a title or note. The name is kept as written between the
// brackets (unescaped, spacing untouched); identity ignores spacing, composition and letter case.
struct WorklogReference {
    ReferenceKind kind = ReferenceKind::project;
    QString name;

    // Splits at white-space characters, drops the empty pieces and joins the rest with one space.
    // Works on user-perceived characters: a space that carries a combining mark is no white space.
    static QString clean(QStringView name);
    // The comparison key: cleaned, composed (NFC), case folded independently of the locale.
    // Stored as part of the project colours' keys, so it must never change.
    static QString keyName(QStringView name);

    // The identity key: the marker followed by keyName(name), e.g. "#alpha".
    QString id() const;

    // Equal exactly when the identity keys are.
    friend bool operator==(const WorklogReference& a, const WorklogReference& b)
    {
        return a.kind == b.kind && keyName(a.name) == keyName(b.name);
    }
};

size_t qHash(const WorklogReference& reference, size_t seed = 0);

} // namespace kavel
