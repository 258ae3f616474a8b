/*
 * Settles the interface language at construction, keeps it in one shared instance and renders
 * catalogue texts in it. The l10n calls ask that instance at the moment they run, so a text
 * rendered earlier keeps its old language until it is rendered again. A change goes first to the
 * store, then to Qt's translator, and only then to the listeners of languageChanged.
 */
#include "foundation/l10n/AppLocalization.h"

#include "foundation/l10n/Defaults.h"
#include "foundation/l10n/TranslationCatalog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <mutex>

namespace kavel {

namespace {

std::mutex sharedMutex;
std::unique_ptr<AppLocalization> sharedInstance;

} // namespace

AppLocalization::AppLocalization(Defaults* defaults, const QStringList& arguments, bool isolated)
    : m_defaults(isolated ? nullptr : defaults)
{
    std::optional<QString> launchValue;
    const qsizetype option = arguments.indexOf(QStringLiteral("--language"));
    // The option counts only with an argument after it; a trailing "--language" is ignored.
    if (option >= 0 && option + 1 < arguments.size())
        launchValue = arguments.at(option + 1);

    std::optional<QString> storedValue;
    if (m_defaults)
        storedValue = m_defaults->stringValue(languageKey);

    // The choice falls through on absence, not on a bad code: "--language xx" over a stored "de"
    // gives English, not German.
    const QString chosen = launchValue.value_or(storedValue.value_or(QStringLiteral("en")));
    m_language = appLanguageFromText(chosen).value_or(AppLanguage::en);

    // Writes only the preferred list and leaves languageKey alone, so a launch option does not
    // replace the stored choice.
    if (m_defaults)
        m_defaults->setStringArray(preferredLanguagesKey, {toText(m_language)});
    applyQtTranslations();
}

AppLocalization::~AppLocalization()
{
    if (m_qtTranslator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

AppLocalization& AppLocalization::shared()
{
    // The lock covers creation and lookup; the returned reference is used outside it.
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance) {
        const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList{};
        sharedInstance = std::make_unique<AppLocalization>(&Defaults::standard(), args);
    }
    return *sharedInstance;
}

void AppLocalization::installShared(std::unique_ptr<AppLocalization> instance)
{
    // Destroys an instance already held, which ends references taken from shared() before.
    std::lock_guard lock(sharedMutex);
    sharedInstance = std::move(instance);
}

void AppLocalization::setLanguage(AppLanguage language)
{
    const bool changed = language != m_language;
    m_language = language;
    afterSet();
    if (changed) {
        applyQtTranslations();
        Q_EMIT languageChanged(language);
    }
}

void AppLocalization::afterSet()
{
    if (!m_defaults)
        return;
    m_defaults->setString(languageKey, toText(m_language));
    m_defaults->setStringArray(preferredLanguagesKey, {toText(m_language)});
}

// The platform's own texts (standard dialogs) follow the interface language.
void AppLocalization::applyQtTranslations()
{
    // Translators belong to the application object, so without one there is nothing to install
    // into.
    if (!QCoreApplication::instance())
        return;
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    m_qtTranslator = std::make_unique<QTranslator>();
    // Qt's source texts are English already; where no file loads, they stay so.
    if (m_language != AppLanguage::en &&
        m_qtTranslator->load(QStringLiteral("qtbase_") + toText(m_language),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator.get());
}

QString l10n(QStringView key, const QStringList& values)
{
    return TranslationCatalog::render(l10nMessage(key, values), AppLocalization::shared().language());
}

QString l10nIn(QStringView context, QStringView key, const QStringList& values)
{
    return TranslationCatalog::render(l10nMessage(key, values), AppLocalization::shared().language(), context);
}

LocalizedMessage l10nMessage(QStringView key, const QStringList& values)
{
    return LocalizedMessage(key.toString(), values);
}

} // namespace kavel
