#pragma once

#include "speech/SpeechModelVariant.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace kavel {

class LocalDictation;
class PlainButton;
class SymbolView;

// One variant in the list of speech models: a card that selects it, with its size, whether it is
// downloaded and what sets it apart, and below it, while files of it are on disk, how much they
// take and a button that deletes them.
class SpeechModelOption final : public QWidget {
    Q_OBJECT
public:
    SpeechModelOption(LocalDictation& speech, SpeechModelVariant variant, QWidget* parent = nullptr);

    // Shows the variant as the dictation has it now: selected or not, downloaded, stored size.
    void refresh();

private:
    LocalDictation& m_speech;
    SpeechModelVariant m_variant;
    QAbstractButton* m_card;
    SymbolView* m_radio;
    QLabel* m_title;
    QLabel* m_size;
    SymbolView* m_downloaded;
    QLabel* m_detail;
    QWidget* m_storage;
    QLabel* m_stored;
    PlainButton* m_delete;
};

} // namespace kavel
