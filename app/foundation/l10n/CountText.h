#pragma once

#include "foundation/l10n/AppLanguage.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace kavel {

// The plural form a language gives a count, by its own rules: "one", "few", "many" or "other"
// (English and German: one for 1; French: one for 0 and 1; Polish: one, few for 2-4, 22-24...,
// many for the rest).
QString pluralForm(AppLanguage language, std::int64_t count);

// A text that counts, in the current interface language: the row of the count's plural form
// ("one::key", "few::key", ...) where the table has one, else the key's own row, which holds the
// form for other counts. The count fills the "%@" unless `values` are given.
// Like l10n, written with the key as a u"" literal directly inside the call.
QString l10nCount(QStringView key, std::int64_t count, const QStringList& values = {});

} // namespace kavel
