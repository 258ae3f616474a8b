/*
 * Shows the microphone picker on top of MicrophoneInputs with an invented inventory and checks its
 * list, its hint label and the stored choice. The inputs read the inventory through a callback
 * that captures the test's variable by reference, so a test changes the available sources by
 * assigning to it and then calling refresh(). A choice travels from the combo box through the
 * inputs into the defaults. Pictures of several states are saved on the way.
 */
#include "dictation/MicrophoneInputPicker.h"

#include "dictation/microphone/MicrophoneInputs.h"
#include "foundation/l10n/AppLocalization.h"
#include "foundation/l10n/Defaults.h"
#include "support/Pictures.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// Joins the visible text and the stored id of each row as "text=id", so one comparison covers
// content and order. The automatic row has an empty id and ends with the equals sign.
QStringList entries(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i) + u'=' + box.itemData(i).toString();
    return out;
}

TEST(MicrophoneInputPickerTest, OffersAutomaticEverySourceAndAVanishedChoiceAndStoresWhatIsChosen)
{
    MemoryDefaults defaults;
    // Stored before the inputs are created, so they start out with a choice that the inventory
    // does not contain.
    defaults.setString(MicrophoneInputs::defaultsKey, QStringLiteral("usb-gone"));
    MicrophoneInventory inventory{{{1, QStringLiteral("alsa-internal"), QStringLiteral("Internal Mic"), true},
                                   {2, QStringLiteral("dock"), QStringLiteral("Dock"), false}},
                                  1};
    int reads = 0;
    MicrophoneInputs inputs(&defaults, [&] { ++reads; return inventory; }, false);
    MicrophoneInputPicker picker(inputs, false, QStringLiteral("localDictationMicrophone"));
    picker.resize(460, picker.sizeHint().height());
    picker.show();
    // The widgets are found by object name: the picker gives its combo box the name passed in, and
    // the hint label the same name with "Unavailable" appended.
    auto* box = picker.findChild<QComboBox*>(QStringLiteral("localDictationMicrophone"));
    auto* unavailable = picker.findChild<QLabel*>(QStringLiteral("localDictationMicrophoneUnavailable"));
    ASSERT_TRUE(box && unavailable);
    EXPECT_GE(reads, 2) << "read again when shown";

    EXPECT_EQ(entries(*box), (QStringList{inputs.automaticLabel() + u'=', QStringLiteral("Internal Mic=alsa-internal"),
                                          QStringLiteral("Dock=dock"),
                                          l10n(u"Gewählte Quelle nicht verfügbar") + QStringLiteral("=usb-gone")}));
    // Row 0 is automatic and rows 1 and 2 are the present sources, so the vanished choice comes
    // last and stays selected.
    EXPECT_EQ(box->currentIndex(), 3);
    EXPECT_TRUE(unavailable->isVisible());
    test::savePicture(picker, QStringLiteral("microphone-input-picker-unavailable"));

    box->setCurrentIndex(2);
    // Qt emits activated only when a user picks a row, not when code sets the index, so the signal
    // is sent by hand to play the user's part.
    Q_EMIT box->activated(2);
    EXPECT_EQ(inputs.selectedUID(), QStringLiteral("dock"));
    EXPECT_EQ(defaults.stringValue(MicrophoneInputs::defaultsKey), QStringLiteral("dock"));
    // The row for the vanished source existed only because it was chosen; with the dock selected,
    // automatic and two sources remain.
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), QStringLiteral("Dock"));
    EXPECT_FALSE(unavailable->isVisible());

    picker.setBusy(true);
    EXPECT_FALSE(box->isEnabled());

    // A second picker on the same inputs, in its compact form, keeps only one label visible.
    MicrophoneInputPicker compact(inputs, true, QStringLiteral("aiInputMicrophone"));
    compact.show();
    const auto labels = compact.findChildren<QLabel*>();
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [](QLabel* l) { return l->isVisible(); }), 1);
    test::savePicture(picker, QStringLiteral("microphone-input-picker"));
}

// Sources that come or go while the list is open: the open list shows every entry.
TEST(MicrophoneInputPickerTest, AnOpenListFollowsSourcesThatComeWhileItIsOpen)
{
    MemoryDefaults defaults;
    MicrophoneInventory inventory{{{1, QStringLiteral("internal"), QStringLiteral("Internal Mic"), true}}, 1};
    MicrophoneInputs inputs(&defaults, [&] { return inventory; }, false);
    MicrophoneInputPicker picker(inputs, false, QStringLiteral("localDictationMicrophone"));
    picker.resize(460, picker.sizeHint().height());
    picker.show();
    auto* box = picker.findChild<QComboBox*>(QStringLiteral("localDictationMicrophone"));
    ASSERT_TRUE(box);
    box->showPopup();
    ASSERT_TRUE(box->view()->isVisible());

    // The assignment alone changes nothing on screen; the callback hands out the new list at the
    // refresh below.
    inventory = {{{1, QStringLiteral("internal"), QStringLiteral("Internal Mic"), true},
                  {2, QStringLiteral("dock"), QStringLiteral("Dock"), false},
                  {3, QStringLiteral("headset"), QStringLiteral("Headset"), false},
                  {4, QStringLiteral("usb"), QStringLiteral("USB Microphone"), false}},
                 1};
    inputs.refresh();
    // Lets pending layout and resize events run before the open list is measured.
    QCoreApplication::processEvents();
    // Four sources and the automatic row. The list must also still be open, since closing and
    // refilling it would interrupt the user's choice.
    ASSERT_EQ(box->count(), 5);
    ASSERT_TRUE(box->view()->isVisible());
    // Room for every row, without scrolling.
    EXPECT_GE(box->view()->viewport()->height(), box->count() * box->view()->sizeHintForRow(0));
    // An open combo box list lives in a window of its own, so a picture of the picker would not
    // contain it.
    test::savePicture(*box->view()->window(), QStringLiteral("microphone-input-picker-open-list"));
    box->hidePopup();
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
