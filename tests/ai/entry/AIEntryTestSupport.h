#pragma once

// A store with a day of blocks, a controller over scripted engines and a session, for the entry
// session's tests; the texts are German.
#include "ai/entry/AIEntrySession.h"
#include "ai/support/AIFakes.h"
#include "foundation/l10n/AppLocalization.h"
#include "store/StoreTestSupport.h"
#include "store/WorklogStoreSaving.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kavel::test {

inline const QString entryKey = QStringLiteral("sk-test-0123456789abcdef");

// One answer of the entry contract: rows of six columns, null where a column is empty.
inline QString entryAnswer(const std::vector<QStringList>& rows, const QStringList& projects = {})
{
    QJsonArray entries;
    for (const QStringList& row : rows) {
        QJsonArray columns;
        for (const QString& column : row)
            columns.append(column.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(column));
        entries.append(columns);
    }
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries},
                                                       {QStringLiteral("projectReferences"),
                                                        QJsonArray::fromStringList(projects)}})
                                 .toJson(QJsonDocument::Compact));
}

struct EntryRig {
    StoreFixture f;
    std::unique_ptr<WorklogStore> store = f.make();
    ControllerRig ai;
    std::unique_ptr<LocalAIController> controller;
    AIEntrySession session;
    // The Daily 09:00-09:30 today.
    TimeBlock daily = block(1, 540, 570);

    explicit EntryRig(std::optional<TextAIProvider> provider = TextAIProvider::openai)
    {
        AppLocalization::shared().setLanguage(AppLanguage::de);
        ai.credentials->key = entryKey;
        controller = ai.make(provider);
        daily.title = QStringLiteral("Daily");
        store->setDays({{dayKey(today), {daily}}});
        storeSaving(*store).flushPersistence();
    }

    FakeEngine& engine() { return *ai.cloud; }

    void generate(const QString& text, std::optional<Date> day = std::nullopt)
    {
        session.setInput(text);
        session.generate(*store, QStringLiteral("Buche genau."), at(today, 12), day, *controller);
    }
    // Waits until the run has ended.
    bool finished()
    {
        return LoopbackHttpServer::waitFor([this] { return !session.busy() && !controller->busy(); });
    }
    // The input object of the nth request.
    QJsonObject sent(std::size_t n) const
    {
        return QJsonDocument::fromJson(session.requests().at(n).input.toUtf8()).object();
    }
};

} // namespace kavel::test
