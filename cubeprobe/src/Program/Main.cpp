#include "RequestLoop.h"

#include <ctime>
#include <iostream>

int main()
{
    constexpr unsigned CachedScans = 3;
    const auto systemClock = [] { return std::time(nullptr); };

    std::cout << "cubeprobe v 0.1.0" << std::endl;
    // Replies wait in the buffer of standard output, which cout writes through, so flushing cout lets them out.
    // Standard error flushes the stream it is tied to before each output, so a log that joins the two streams keeps
    // the order in which they were written.
    std::cerr.tie(&std::cout);
    Readers readers("./data/scans/", CachedScans, systemClock, std::cerr);
    AnswerRequests(readers);
    return 0;
}
