#pragma once

namespace kavel {

// What a store announces with its `changed` signal: one value per observed property. Apart from
// the store's header, so that the views that name it need not read the store.
enum class WorklogStoreProperty {
    // The work log
    days, quickTemplates, coreStartMinute, coreEndMinute, workingWeekdays, workSchedules, dayWorkOverrides,
    calendarSuppressions, reminderSettings, referenceStyles, aiPromptTemplates, statisticsConfiguration,
    companionJournal, calendar,
    // Settings kept outside the log
    reportPreferences,
    // Navigation and selection
    appSection, selectedDate, timelineMode, dayPresentation, overviewReturnMode, overviewReturnPresentation,
    weekReturnDate, weekReviewSession, statisticsQuery, statisticsEntryOrigin, statisticsEntryOffsets,
    dayScrollOffset, dayHorizontalOffset, weekScrollOffset, weekHorizontalOffset, dayTimelineInitializedDate,
    dayTimelineNowRequest, timelineScrollRestoreToken, selectedBlockID, referenceFilter,
    // Editors and drafts
    pendingChange, editingBlockID, inlineDraft, expandedBlockID, expandedDraft, titleFocusRequestID,
    weekDraft, weekConfirmationDraft, duplicatePlacement, bulkEntryDraft, bulkEntryError, reviewIDs,
    referenceEditMessage, commitActiveEditor, resolveAIChanges, isInteracting,
    // Presentation flags and requests
    gapsCollapsed, gapsManuallyChosen, templateFormOpen, searchPresented, reportPresented, aiEntriesPresented,
    quickCapturePresented, requestCalendarSettings, requestMeetingSettings, requestMenuBarSettings,
    requestDataSettings, calendarRefreshRequested, calendarIntegrationPrepared,
    // Feedback
    actionFeedback, entryCompletion, statusMessage, reminderNotice, persistenceErrorMessage, backupWarning,
    scheduledBackupWarning, scheduledBackupRevision, setAsideNotice, storeCopyNotice,
    // Persistence state
    persistence, persistenceWritable, initialLoadFailed, failedLoadBaseline, lastSavedSnapshot,
    loadedExistingData, saveTask, recovery, isRestoring, dataOperationActive, liveCalendarDates,
    // Undo
    undoStack, redoStack,
    // Practice, onboarding and demo
    introduction, isPracticeMode, practiceDictationEnabled, practiceAppearance, practiceAppearanceChoice,
    startupDemoOffered, demoPeriod, demoReferenceDate,
    // The companion working on the store
    companionController,
    // Derived
    busy,
};

} // namespace kavel
