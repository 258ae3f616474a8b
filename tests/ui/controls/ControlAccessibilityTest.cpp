// A number written into a spin box over the accessibility interface, as a screen reader writes it:
// taken where it reads as a value, otherwise refused at once with the value shown again.
#include "ui/controls/ControlAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

TEST(ControlAccessibility, ANumberWrittenIntoASpinBoxIsTakenOrRefusedAtOnce)
{
    installControlAccessibility();
    const struct {
        const char* name;
        QString written;
        // What the box shows and holds right after the write.
        QString shown;
        double value;
    } rows[] = {
        {"a number", QStringLiteral("12"), QStringLiteral("12"), 12},
        {"letters", QStringLiteral("abc"), QStringLiteral("5"), 5},
        {"nothing", QString(), QStringLiteral("5"), 5},
        {"above the range", QStringLiteral("75"), QStringLiteral("5"), 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit;
        auto* whole = new QSpinBox;
        auto* fraction = new QDoubleSpinBox;
        for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{whole, fraction})
            box->setLocale(QLocale::c());
        whole->setRange(0, 60);
        whole->setValue(5);
        fraction->setRange(0, 60);
        fraction->setDecimals(0);
        fraction->setValue(5);
        layout->addWidget(before);
        layout->addWidget(whole);
        layout->addWidget(fraction);
        window.show();
        QApplication::setActiveWindow(&window);
        before->setFocus(Qt::OtherFocusReason);
        for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{whole, fraction}) {
            SCOPED_TRACE(box->metaObject()->className());
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(field, nullptr);
            ASSERT_NE(field->editableTextInterface(), nullptr);
            field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), row.written);
            EXPECT_EQ(box->text(), row.shown);
            EXPECT_EQ(whole == box ? whole->value() : fraction->value(), row.value);
        }
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
