#pragma once

#include "Readers.h"

/// Answers the lines of standard input on standard output, each at once, until the line "exit" or the input's end.
void AnswerRequests(Readers& readers);
