#include "ai/views/AIPromptEditor.h"

#include "AIViewPictures.h"
#include "ai/support/AIFakes.h"
#include "ai/views/AISettingsView.h"
#include "foundation/core/Calendar.h"
#include "reference-editor/ReferenceTextView.h"
#include "store/WorklogStore.h"
#include "store/WorklogInitialContent.h"
#include "store/WorklogStoreAIPrompts.h"
#include "support/TestSupport.h"
#include "support/WidgetLookup.h"
#include "ui/controls/KavelButton.h"
#include "ui/controls/PlainButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace kavel::test;
using Kind = AIPromptTemplate::Kind;

std::shared_ptr<WorklogStore> memoryStore()
{
    return std::make_shared<WorklogStore>(utcInstant("2026-03-04T09:00:00Z"), Calendar(), nullptr, nullptr,
                                          WorklogInitialContent::empty, true, false, nullptr, nullptr);
}

AIPromptTemplate builtin(Kind kind)
{
    for (const AIPromptTemplate& t : AIPromptTemplate::defaults()) {
        if (t.kind == kind)
            return t;
    }
    return {};
}

// An editor as an embedding view holds it: the selection and the prompt are the test's.
struct AIPromptEditorTest : ::testing::Test {
    ScopedLanguage language{AppLanguage::de};
    std::shared_ptr<WorklogStore> store = memoryStore();
    QString selection = QStringLiteral("builtin.daily");
    QString prompt;
    std::unique_ptr<AIPromptEditor> editor;

    void open(std::vector<Kind> kinds = {allAIPromptTemplateKinds.begin(), allAIPromptTemplateKinds.end()})
    {
        editor = std::make_unique<AIPromptEditor>(
            *store, std::move(kinds), AIPromptEditor::Binding{[this] { return selection; }, [this](const QString& s) { selection = s; }},
            AIPromptEditor::Binding{[this] { return prompt; }, [this](const QString& p) { prompt = p; }});
        showInLook(*editor, AppearanceLook::light);
    }
    void expand()
    {
        if (!editor->expanded())
            QTest::mouseClick(&namedChild(*editor, disclosure()), Qt::LeftButton);
        ASSERT_TRUE(editor->expanded());
    }
    QString disclosure() const
    {
        for (QObject* child : editor->findChildren<PlainButton*>()) {
            if (child->objectName().startsWith(u"aiPromptDisclosure-"))
                return child->objectName();
        }
        return {};
    }
    QStringList pickerNames() const
    {
        auto& picker = namedChild<QComboBox>(*editor, QStringLiteral("aiPromptTemplate"));
        QStringList names;
        for (int i = 0; i < picker.count(); ++i)
            names << picker.itemText(i);
        return names;
    }
    void choose(const QString& id)
    {
        auto& picker = namedChild<QComboBox>(*editor, QStringLiteral("aiPromptTemplate"));
        const int index = picker.findData(id);
        ASSERT_GE(index, 0) << id.toStdString();
        picker.setCurrentIndex(index);
        Q_EMIT picker.activated(index);
    }
    KavelButton& button(const char* name) const { return namedChild<KavelButton>(*editor, QString::fromLatin1(name)); }
    void typeName(const QString& name) { retype(namedChild(*editor, QStringLiteral("aiPromptName")), name); }
    void typePrompt(const QString& text) { retype(namedChild<ReferenceTextView>(*editor, QStringLiteral("aiPromptEditor")), text); }
};

TEST_F(AIPromptEditorTest, ListsOnlyItsKindsAndLoadsTheFirstOnAppearance)
{
    selection.clear();
    open({Kind::entries});
    EXPECT_EQ(pickerNames(), QStringList{builtin(Kind::entries).name});
    EXPECT_EQ(disclosure(), QStringLiteral("aiPromptDisclosure-entries"));
    EXPECT_EQ(selection, QStringLiteral("builtin.entries"));
    EXPECT_EQ(prompt, builtin(Kind::entries).prompt);
    EXPECT_FALSE(shownIn(*editor, QStringLiteral("aiPromptEditing")));

    open({});
    EXPECT_TRUE(pickerNames().isEmpty());
    EXPECT_EQ(disclosure(), QStringLiteral("aiPromptDisclosure-all"));
}

TEST_F(AIPromptEditorTest, AnEmptyOrOverlongNameOrPromptBlocksSavingButNotTheReset)
{
    open();
    expand();
    const struct {
        const char* name;
        QString typedName;
        QString typedPrompt;
        bool valid;
    } rows[] = {
        {"plain texts", QStringLiteral("Tag kurz"), QStringLiteral("Kurz."), true},
        {"a blank name", QStringLiteral("   "), QStringLiteral("Kurz."), false},
        {"a blank prompt", QStringLiteral("Name"), QStringLiteral("   "), false},
        {"120 characters", QString(120, u'n'), QStringLiteral("Kurz."), true},
        {"121 with a space that trimming would drop", QString(120, u'n') + u' ', QStringLiteral("Kurz."), false},
    };
    for (const auto& row : rows) {
        typeName(row.typedName);
        typePrompt(row.typedPrompt);
        EXPECT_EQ(editor->valid(), row.valid) << row.name;
        EXPECT_EQ(button("aiPromptSave").isEnabled(), row.valid) << row.name;
        EXPECT_EQ(button("aiPromptCopy").isEnabled(), row.valid) << row.name;
        EXPECT_TRUE(button("aiPromptReset").isEnabled()) << row.name;
        EXPECT_EQ(shownIn(*editor, QStringLiteral("aiPromptInvalid")), !row.valid) << row.name;
    }
    // The prompt's limit as typed, white space included: the last key goes past it.
    typeName(QStringLiteral("Name"));
    auto& promptView = namedChild<ReferenceTextView>(*editor, QStringLiteral("aiPromptEditor"));
    promptView.setPlainText(QString(11'999, u'p') + u' ');
    EXPECT_TRUE(editor->valid());
    EXPECT_TRUE(button("aiPromptSave").isEnabled());
    promptView.moveCursor(QTextCursor::End);
    QTest::keyClick(&promptView, Qt::Key_Space);
    EXPECT_EQ(prompt.size(), 12'001);
    EXPECT_FALSE(editor->valid());
    EXPECT_FALSE(button("aiPromptSave").isEnabled());
    EXPECT_FALSE(button("aiPromptCopy").isEnabled());
    EXPECT_TRUE(shownIn(*editor, QStringLiteral("aiPromptInvalid")));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        showInLook(*editor, look);
        savePicture(*editor, QStringLiteral("ai-prompt-editor-invalid-") + toText(look));
    }
}

TEST_F(AIPromptEditorTest, ASavedBuiltinGoesLastAndTheResetBringsItsDefaultBack)
{
    selection = QStringLiteral("builtin.weekly");
    open();
    expand();
    EXPECT_EQ(prompt, builtin(Kind::weekly).prompt);
    typeName(QStringLiteral("Meine Woche"));
    typePrompt(QStringLiteral("Fasse die Woche knapp zusammen."));
    QTest::mouseClick(&button("aiPromptSave"), Qt::LeftButton);
    ASSERT_EQ(storeAIPrompts(*store).aiPromptTemplates().size(), 1u);
    EXPECT_EQ(storeAIPrompts(*store).aiPromptTemplates().front(),
              (AIPromptTemplate{QStringLiteral("builtin.weekly"), QStringLiteral("Meine Woche"), Kind::weekly,
                                QStringLiteral("Fasse die Woche knapp zusammen.")}));
    EXPECT_EQ(pickerNames().last(), QStringLiteral("Meine Woche"));
    EXPECT_EQ(selection, QStringLiteral("builtin.weekly"));
    EXPECT_EQ(button("aiPromptReset").text(), rendered(u"Zurücksetzen"));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        showInLook(*editor, look);
        savePicture(*editor, QStringLiteral("ai-prompt-editor-saved-") + toText(look));
    }

    QTest::mouseClick(&button("aiPromptReset"), Qt::LeftButton);
    EXPECT_TRUE(storeAIPrompts(*store).aiPromptTemplates().empty());
    EXPECT_EQ(pickerNames()[1], builtin(Kind::weekly).name);
    EXPECT_EQ(selection, QStringLiteral("builtin.daily"));
    EXPECT_EQ(prompt, builtin(Kind::daily).prompt);
    EXPECT_EQ(namedChild<QLineEdit>(*editor, QStringLiteral("aiPromptName")).text(), builtin(Kind::daily).name);
}

TEST_F(AIPromptEditorTest, ACopyIsSelectedAndItsDeletionGoesBackToTheFirst)
{
    selection = QStringLiteral("builtin.standup");
    open();
    expand();
    typeName(QStringLiteral("Mein Stand-up"));
    QTest::mouseClick(&button("aiPromptCopy"), Qt::LeftButton);
    ASSERT_EQ(storeAIPrompts(*store).aiPromptTemplates().size(), 1u);
    const AIPromptTemplate copy = storeAIPrompts(*store).aiPromptTemplates().front();
    EXPECT_EQ(copy.kind, Kind::standup);
    EXPECT_EQ(copy.id.size(), 36);
    EXPECT_EQ(copy.id, copy.id.toUpper());
    EXPECT_EQ(selection, copy.id);
    EXPECT_EQ(prompt, builtin(Kind::standup).prompt);
    EXPECT_EQ(button("aiPromptReset").text(), rendered(u"Löschen"));

    QTest::mouseClick(&button("aiPromptReset"), Qt::LeftButton);
    EXPECT_TRUE(storeAIPrompts(*store).aiPromptTemplates().empty());
    EXPECT_EQ(selection, QStringLiteral("builtin.daily"));
}

TEST_F(AIPromptEditorTest, AtTheLimitOfStoredTemplatesOnlyAStoredOneCanBeSaved)
{
    for (int i = 0; i < 100; ++i)
        storeAIPrompts(*store).saveAIPrompt({QStringLiteral("own-") + QString::number(i),
                                             QStringLiteral("Eigene ") + QString::number(i), Kind::client,
                                             QStringLiteral("Text")});
    ASSERT_EQ(storeAIPrompts(*store).aiPromptTemplates().size(), 100u);
    selection = QStringLiteral("own-7");
    open();
    expand();
    EXPECT_FALSE(button("aiPromptCopy").isEnabled());
    typePrompt(QStringLiteral("Neuer Text"));
    QTest::mouseClick(&button("aiPromptSave"), Qt::LeftButton);
    EXPECT_EQ(storeAIPrompts(*store).aiPromptTemplates().back().id, QStringLiteral("own-7"));
    EXPECT_EQ(storeAIPrompts(*store).aiPromptTemplates().back().prompt, QStringLiteral("Neuer Text"));
    EXPECT_EQ(storeAIPrompts(*store).aiPromptTemplates().size(), 100u);
}

TEST_F(AIPromptEditorTest, AResetOfAnUntouchedBuiltinReplacesTheEditsWithTheFirstTemplate)
{
    selection = QStringLiteral("builtin.client");
    open();
    expand();
    typePrompt(QStringLiteral("Ungespeichert"));
    QTest::mouseClick(&button("aiPromptReset"), Qt::LeftButton);
    EXPECT_EQ(selection, QStringLiteral("builtin.daily"));
    EXPECT_EQ(prompt, builtin(Kind::daily).prompt);
    EXPECT_EQ(namedChild<ReferenceTextView>(*editor, QStringLiteral("aiPromptEditor")).encoded(), builtin(Kind::daily).prompt);
}

TEST_F(AIPromptEditorTest, ShownAgainItKeepsTheEmbeddingViewsTextAndTakesOnlyTheName)
{
    selection = QStringLiteral("builtin.revision");
    prompt = QStringLiteral("Mein laufender Prompt");
    open();
    EXPECT_EQ(prompt, QStringLiteral("Mein laufender Prompt"));
    EXPECT_EQ(editor->name(), builtin(Kind::revision).name);

    // Another choice replaces the unsaved texts.
    choose(QStringLiteral("builtin.entries"));
    EXPECT_EQ(prompt, builtin(Kind::entries).prompt);
}

TEST(AISettingsView, HoldsTheModelPanelTheEditorOfEveryKindAndTheBackupNote)
{
    ScopedLanguage language(AppLanguage::de);
    ControllerRig rig;
    auto controller = rig.make();
    auto store = memoryStore();
    AISettingsView pane(*store, controller.get());
    pane.resize(720, 900);
    pane.show();
    QCoreApplication::processEvents();
    EXPECT_NE(pane.findChild<QWidget*>(QStringLiteral("aiModelView")), nullptr);
    EXPECT_NE(pane.findChild<QWidget*>(QStringLiteral("aiPromptDisclosure-daily")), nullptr);
    EXPECT_EQ(pane.selection(), QStringLiteral("builtin.daily"));
    EXPECT_EQ(pane.prompt(), builtin(Kind::daily).prompt);
    EXPECT_EQ(namedChild<QComboBox>(pane, QStringLiteral("aiPromptTemplate")).count(), 6);
    EXPECT_EQ(namedChild<QLabel>(pane, QStringLiteral("aiBackupNote")).text(),
              rendered(u"Eigene Vorlagen sind Teil deiner Sicherung. Modelle, API-Keys, Geräte-Einstellungen und "
                       u"Gespräche werden nicht mitgesichert."));
    for (AppearanceLook look : {AppearanceLook::light, AppearanceLook::dark}) {
        pane.setPalette(Palette::qtPalette(look));
        pane.setAutoFillBackground(true);
        QCoreApplication::processEvents();
        savePicture(pane, QStringLiteral("ai-settings-pane-") + toText(look));
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
