// What a modal message is and what the user answered. The kinds differ only
// in their buttons; their numbers are the ones the message routine has always
// used, so a recorded kind reads the same in every log and test.
#pragma once

enum class MessageKind : int {
    Notice = 306,        // OK: work goes on
    Error = 307,         // OK: every fatal report and fatal start-up message
    Info = 308,          // OK; accepted, not used
    Question = 309,      // Yes, No
    Confirm = 310,       // Yes, No: before something is deleted or overwritten
    Choice = 311,        // Yes, No, Cancel
    ChoiceNotice = 312,  // Yes, No, Cancel; accepted, not used
    ChoiceError = 313,   // Yes, No, Cancel; accepted, not used
};

// None: the message went away without a button (the toolkit was not up).
enum class Answer : int { None = 0, Ok = 1, Cancel = 2, Yes = 6, No = 7 };

enum class ButtonSet { Ok, YesNo, YesNoCancel };
// The buttons of a kind, for every implementation of the seam alike; a
// number outside the kinds shows OK.
ButtonSet buttonsForKind(MessageKind kind);
