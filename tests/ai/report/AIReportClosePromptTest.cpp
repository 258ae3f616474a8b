/*
 * Runs the real message box and checks its buttons, default button, wording and the answer that
 * each way of closing it gives. Because ask() blocks in a modal loop, AlertAnswer.press() has to
 * be called first: it queues a timer that fires inside that loop, records what the alert shows and
 * then closes it. The test reads the recorded fields once ask() has returned.
 */
#include "ai/report/AIReportClosePrompt.h"

#include "support/Pictures.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using Answer = AIReportClosePrompt::Answer;

// Answers the alert from inside its modal loop: notes its buttons, then presses `press` (none:
// closes it with Escape).
struct AlertAnswer {
    QStringList buttons;
    QString defaultButton;
    QString text;

    void press(const std::optional<QString>& label, const QString& picture = {})
    {
        // The timer's function keeps a pointer to this struct, so the struct has to live until
        // ask() returns. The test makes a new one for each case, which also keeps the button lists
        // from adding up.
        QTimer::singleShot(0, [this, label, picture] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box) << "no alert is shown";
            EXPECT_EQ(box->objectName(), u"aiReportCloseGuard"_s);
            text = box->text() + u'|' + box->informativeText();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            if (box->defaultButton())
                defaultButton = box->defaultButton()->text();
            if (!picture.isEmpty())
                test::savePicture(*box, picture);
            // No button is clicked on this path, so the prompt itself has to turn a bare close
            // into Answer::back.
            if (!label) {
                box->reject();
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == *label)
                    b->click();
            }
        });
    }
};

TEST(MessageBoxClosePrompt, OffersExportOnlyForAReportAndGoesBackByDefault)
{
    test::ScopedLanguage language(AppLanguage::de);
    QWidget window;
    window.resize(600, 400);
    window.show();
    MessageBoxClosePrompt prompt(&window);
    const struct {
        bool offerExport;
        std::optional<QString> press;
        Answer answer;
    } cases[] = {
        {true, u"PDF exportieren"_s, Answer::exportPDF},
        {true, u"Verwerfen"_s, Answer::discard},
        {true, u"Zurück"_s, Answer::back},
        {true, std::nullopt, Answer::back},
        {false, u"Verwerfen"_s, Answer::discard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press.value_or(u"Escape"_s).toStdString());
        AlertAnswer alert;
        // One case only, discarding while export is offered, saves a picture of the alert.
        alert.press(c.press, c.offerExport && c.press == u"Verwerfen"_s ? u"aiReportCloseGuard"_s : QString());
        EXPECT_EQ(prompt.ask(c.offerExport), c.answer);
        QStringList expected{u"Zurück"_s, u"Verwerfen"_s};
        if (c.offerExport)
            expected << u"PDF exportieren"_s;
        // QMessageBox orders its buttons by the platform's style, so both lists are sorted before
        // they are compared.
        QStringList shown = alert.buttons;
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(alert.defaultButton, u"Zurück"_s);
        EXPECT_EQ(alert.text, u"Bericht behalten?|Bericht und Gespräch gehören zu dieser Sitzung. Exportiere den "
                              u"Bericht, bevor du sie schließt."_s);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
