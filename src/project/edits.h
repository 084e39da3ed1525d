// What the editing code (canvas, page commands, the properties window) tells
// the project session after an edit. The session owns the modified flags;
// this is the one way in for code that needs nothing else of it.
#pragma once

// Sets the active slot's modified flag and announces it (the command table
// enables Save).
void markModified();
