#include "XercesLibrary.h"

#include "XmlText.h"

#include <CoreUtils/Logger.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdarg>

namespace ObXml {

bool InitializeXerces()
{
    // The library is never terminated: the process may exit while a job still reads or writes on another thread.
    static const bool initialized = [] {
        Log("Xerces: Initialize\n");
        try
        {
            xercesc::XMLPlatformUtils::Initialize("en_US");
            return true;
        }
        catch (const xercesc::XMLException& error)
        {
            Log("Xerces initialization error '%s'\n", ToNarrow(error.getMessage()).c_str());
            return false;
        }
        catch (...)
        {
            // Out of memory. The library counts its starts, and would take a second one for done.
            return false;
        }
    }();
    return initialized;
}

void Log(const char* format, ...)
{
    char text[8192];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Tav::GetLogger()->info("{}", text);
}

} // namespace ObXml
