#pragma once

#include "Readers.h"

/// Answers the lines of standard input on standard output, until the line "exit" or the input's end. Replies are
/// flushed when the next line has not come yet, so a client that waits for each reply gets it at once.
void AnswerRequests(Readers& readers);
