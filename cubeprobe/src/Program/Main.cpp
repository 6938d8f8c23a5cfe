#include "RequestLoop.h"

#include <ctime>
#include <iostream>

int main()
{
    constexpr unsigned CachedScans = 3;
    const auto systemClock = [] { return std::time(nullptr); };

    std::cout << "cubeprobe v 0.1.0" << std::endl;
    Readers readers("./data/scans/", CachedScans, systemClock, std::cerr);
    AnswerRequests(readers);
    return 0;
}
