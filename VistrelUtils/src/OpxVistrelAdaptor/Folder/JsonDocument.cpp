#include "OpxVistrelAdaptor/Folder/JsonDocument.h"

#include <Poco/JSON/JSONException.h>
#include <Poco/JSON/Parser.h>

namespace Tav::VistrelAdaptorUtils {

namespace {

/// Poco's parser recurses once per level, and does not enforce the depth that it is given.
class DepthLimitingHandler : public Poco::JSON::ParseHandler
{
public:
    void startObject() override
    {
        Descend();
        ParseHandler::startObject();
    }

    void startArray() override
    {
        Descend();
        ParseHandler::startArray();
    }

    void endObject() override
    {
        --m_depth;
        ParseHandler::endObject();
    }

    void endArray() override
    {
        --m_depth;
        ParseHandler::endArray();
    }

private:
    static constexpr int MaxDepth = 128;

    void Descend()
    {
        if (++m_depth > MaxDepth)
            throw Poco::JSON::JSONException("Maximum depth exceeded");
    }

    int m_depth = 0;
};

} // namespace

Poco::Dynamic::Var ParseJsonDocument(std::istream& in)
{
    return Poco::JSON::Parser(Poco::makeShared<DepthLimitingHandler>()).parse(in);
}

} // namespace Tav::VistrelAdaptorUtils
