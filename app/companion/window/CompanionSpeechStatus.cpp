/*
 * Reports what the dictation is doing and offers the action that fits: cancelling while it is
 * busy, or opening the settings while it still needs setting up. The inputs text covers what
 * changes the structure or the wording, whereas the microphone level moves through follow. Without
 * a dictation, or with one that is idle and has nothing to report or offer, the part is hidden.
 */
#include "companion/window/CompanionSpeechStatus.h"

#include "companion/controller/CompanionController.h"
#include "companion/controller/CompanionDictation.h"
#include "companion/window/CompanionControls.h"
#include "foundation/l10n/AppLocalization.h"
#include "ui/palette/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace kavel {

using namespace CompanionControls;

CompanionSpeechStatus::CompanionSpeechStatus(CompanionController& controller, std::function<void()> openSettings,
                                             QWidget* parent)
    : CompanionSection(parent), m_controller(controller), m_openSettings(std::move(openSettings))
{
}

bool CompanionSpeechStatus::offersSetup() const
{
    const CompanionDictation* dictation = m_controller.dictation();
    // Since this requires the idle phase, the setup button and the row with the cancel button
    // never appear together.
    return dictation && !dictation->modelReady() && dictation->enabled()
           && dictation->phase() == CompanionDictation::Phase::idle;
}

QString CompanionSpeechStatus::inputs() const
{
    const CompanionDictation* dictation = m_controller.dictation();
    if (!dictation)
        return {};
    const CompanionDictation::Phase phase = dictation->phase();
    const std::optional<QString> error = dictation->error();
    const std::optional<QString> recovered = dictation->recoveredText();
    // Label and source enter the text only in the phases that show them, so a change of either at
    // another time causes no build. The level is left out on purpose: it would replace the cancel
    // button while the user is speaking.
    return key({QString::number(int(phase)), phase != CompanionDictation::Phase::idle ? dictation->phaseLabel() : QString(),
                phase == CompanionDictation::Phase::recording ? dictation->recordingSource() : QString(),
                error ? QStringLiteral("1") + *error : QString(), recovered ? QStringLiteral("1") + *recovered : QString(),
                flag(offersSetup())});
}

bool CompanionSpeechStatus::build(QWidget& content)
{
    // The old bar is about to be deleted with its content. Only a build in the recording phase
    // sets the pointer again, so in other phases follow has nothing to move.
    m_level = nullptr;
    CompanionDictation* dictation = m_controller.dictation();
    if (!dictation)
        return false;
    const CompanionDictation::Phase phase = dictation->phase();
    const std::optional<QString> error = dictation->error();
    const std::optional<QString> recovered = dictation->recoveredText();
    const bool setup = offersSetup();
    // An error or a kept transcript holds the part open even after the dictation has come to rest.
    if (phase == CompanionDictation::Phase::idle && !error && !recovered && !setup)
        return false;

    content.setObjectName(QStringLiteral("companionSpeechStatus"));
    auto* layout = new QVBoxLayout(&content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (phase != CompanionDictation::Phase::idle) {
        auto* activity = new QHBoxLayout;
        QLabel* name = label(dictation->phaseLabel(), caption(), &content);
        name->setObjectName(QStringLiteral("companionSpeechPhase"));
        activity->addWidget(name, 1);
        auto* cancel = textButton(l10n(u"Abbrechen"), &content, QStringLiteral("companionSpeechCancel"));
        // Looked up at the press: the dictation may have moved on since the block was built.
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (CompanionDictation* d = m_controller.dictation())
                d->cancel();
        });
        activity->addWidget(cancel);
        layout->addLayout(activity);
        if (phase == CompanionDictation::Phase::recording) {
            m_level = new QProgressBar(&content);
            m_level->setObjectName(QStringLiteral("companionSpeechLevel"));
            // The bar counts whole steps from 0 to levelSteps. The level passes through levelValue
            // both here and in follow, so the two agree on the scale.
            m_level->setRange(0, levelSteps);
            m_level->setValue(levelValue(dictation->inputLevel()));
            m_level->setTextVisible(false);
            m_level->setFixedHeight(6);
            // The bar's own palette is copied and only the highlight replaced, so its other
            // colours stay. The colour is fixed at build time, which is enough because a change of
            // look builds the part again.
            QPalette tint = m_level->palette();
            tint.setColor(QPalette::Highlight, Palette::kavelDeep.resolve(*this));
            m_level->setPalette(tint);
            layout->addWidget(m_level);
            QLabel* source = label(dictation->recordingSource(), caption(), &content);
            source->setObjectName(QStringLiteral("companionSpeechSource"));
            layout->addWidget(source);
        }
    }
    if (error) {
        QLabel* line = label(*error, caption(), &content, Palette::danger);
        line->setObjectName(QStringLiteral("companionSpeechError"));
        layout->addWidget(line);
    }
    if (recovered) {
        QLabel* kept = label(*recovered, caption(), &content);
        kept->setObjectName(QStringLiteral("companionSpeechRecovered"));
        // Lets the user select and copy the transcript by mouse or keyboard.
        kept->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(kept);
    }
    if (setup) {
        auto* button = textButton(l10n(u"Spracheingabe einrichten"), &content, QStringLiteral("companionSpeechSetup"));
        connect(button, &QPushButton::clicked, this, [this] {
            // The callback is optional; without one, the press does nothing.
            if (m_openSettings)
                m_openSettings();
        });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    return true;
}

void CompanionSpeechStatus::follow()
{
    // The bar exists only if the last build saw a recording, so the phase need not be asked again.
    if (m_level)
        m_level->setValue(levelValue(inputLevel(m_controller)));
}

} // namespace kavel
