#include "RequestLoop.h"

#include "InputLines.h"
#include "Request.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

constexpr size_t MaxLineLength = 254;

/// The same text as printf's %g, several times faster.
void AppendCoordinate(std::string& reply, double value)
{
    char text[32] = " ";
    reply.append(text, std::to_chars(text + 1, std::end(text), value, std::chars_format::general, 6).ptr);
}

void AppendAnswer(std::string& reply, const Request& request, Readers& readers)
{
    if (!IsCubeMapFace(request.face))
        reply += " ERR face_invalid";
    else if (request.u < 0 || request.u > 1 || request.v < 0 || request.v > 1)
        reply += " ERR uv_coordinate_out_of_range";
    else if (const ImpCubeMapReader* reader = readers.get(request.scan, request.n); !reader)
        reply += " ERR vistrel_could_not_load_3D_data_files";
    else if (Pnt3Dbl point; !reader->GetPoint(request.face, double{request.u}, double{request.v}, point))
        reply += " ERR vistrel_could_not_find_a_point_at_the_given_location";
    else
    {
        reply += " OK";
        for (const double coordinate : {point.x, point.y, point.z})
            AppendCoordinate(reply, coordinate);
    }
}

} // namespace

void AnswerRequests(Readers& readers)
{
    // Replies wait in the buffer of standard output until the program would have to wait for the next request. A
    // client that waits for each reply gets it at once, and one that sends many at a time gets them in large writes.
    InputLines input(STDIN_FILENO, MaxLineLength, [] { std::fflush(stdout); });
    std::string line, reply;
    for (InputLines::State state; (state = input.Read(line)) != InputLines::State::NoMoreInput && line != "exit";)
    {
        std::optional<Request> request = state == InputLines::State::Whole ? ParseRequest(line) : std::nullopt;
        if (!request)
        {
            std::cerr << "Error: request '" + line + "' must contain 6 items.\n";
            // A client waits for one reply to every line. An empty request gets it the invalid-face error.
            request = Request();
        }

        reply = request->id;
        AppendAnswer(reply, *request, readers);
        reply += '\n';
        std::fwrite(reply.data(), 1, reply.size(), stdout);
    }
}
