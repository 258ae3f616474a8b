#pragma once

#include "foundation/l10n/AppLanguage.h"
#include "foundation/l10n/LocalizedMessage.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QTranslator;

namespace kavel {

class Defaults;

// The process-wide interface language: the "--language" launch option, else the stored choice,
// else English. Setting it stores the choice and notifies readers through languageChanged.
class AppLocalization final : public QObject {
    Q_OBJECT
public:
    static inline const QString languageKey = QStringLiteral("KavelWorklog.language");
    static inline const QString preferredLanguagesKey = QStringLiteral("AppleLanguages");

    // `defaults` may be null; an isolated instance has no store and neither reads nor writes.
    AppLocalization(Defaults* defaults, const QStringList& arguments, bool isolated = false);
    ~AppLocalization() override;

    // The shared instance; created on first use with the standard defaults and the process's
    // arguments unless the start-up installed one.
    static AppLocalization& shared();
    static void installShared(std::unique_ptr<AppLocalization> instance);

    AppLanguage language() const { return m_language; }
    void setLanguage(AppLanguage language);

    Defaults* defaults() const { return m_defaults; }

Q_SIGNALS:
    void languageChanged(kavel::AppLanguage language);

private:
    void afterSet();
    void applyQtTranslations();

    Defaults* m_defaults = nullptr;
    AppLanguage m_language = AppLanguage::en;
    std::unique_ptr<QTranslator> m_qtTranslator;
};

// Catalogue keys are written as u"" literals directly inside one of these four calls, so that
// the catalogue test finds every key the code uses:
// - l10n renders the key in the current interface language;
// - l10nIn does so with the key's row for a context, where one key has two meanings
//   (TranslationCatalog); the context comes first, also as a literal;
// - l10nMessage keeps the message (key and values) for rendering later;
// - l10nKey marks a key stored in a table and rendered elsewhere.
QString l10n(QStringView key, const QStringList& values = {});
QString l10nIn(QStringView context, QStringView key, const QStringList& values = {});
LocalizedMessage l10nMessage(QStringView key, const QStringList& values = {});
constexpr const char16_t* l10nKey(const char16_t* key) { return key; }

} // namespace kavel
